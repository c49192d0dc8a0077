// The real font dialog, confirmed without a change, in every language: an
// instrument's font row and the console's font button keep the font as it was,
// on screen and in the file.

#include "QtPrint.h"
#include "ShellFixture.h"
#include "uConsoleSheet.h"
#include "uFileLoader.h"
#include "uLangUpdate.h"
#include "uPMControls.h"
#include "uPropertyEditor.h"
#include "uRibbonButton.h"
#include "uSettings.h"
#include "uSheet.h"
#include "uTabBar.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Clicks OK of the next font dialog once it waits for the user, after Change
// if one is given, and counts it.
void ConfirmNextFontDialog(int &confirmed, std::function<void(QFontDialog *)> change = {})
{
    auto *poll = new QTimer(MainForm);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &confirmed, change] {
        auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->deleteLater();
        if (change)
            change(dialog);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        ++confirmed;
    });
    poll->start(5);
}

// What a save set writes for an object.
template <class T>
std::string Written(TFLSet *set, T *object)
{
    TFLWriter w;
    set->SaveSet(w, object);
    return w.Text();
}

TEEEFont *FontRow(TEEListing *listing)
{
    for (TEEEintrag *row : listing->Entries)
        if (auto *font = dynamic_cast<TEEEFont *>(row))
            return font;
    return nullptr;
}

// Shows the listing of a new numeric display; its font row.
TEEEFont *ShowNewDisplay(TPMElement *&display)
{
    Hooks().CreateInstrument("TPMNumericDisp");
    if (ActiveSheet->ElementList.size() != 1)
        return nullptr;
    display = ActiveSheet->ElementList.front();
    TPropertyEditor::Show(display->GetListing(), display);
    return FontRow(display->GetListing());
}

} // namespace

struct FontDialogOk : TShellTest, ::testing::WithParamInterface<const char *>
{
    void SetUp() override
    {
        TShellTest::SetUp();
        TLanguage::SetLanguage(QString::fromLatin1(GetParam()));
    }
};

TEST_P(FontDialogOk, KeepsAnInstrumentsFont)
{
    TPMElement *display = nullptr;
    TEEEFont *row = ShowNewDisplay(display);
    ASSERT_NE(row, nullptr);
    const QFont before = row->WorkFont.Font;
    ASSERT_EQ(before.family(), QStringLiteral("DejaVu Sans"));
    const std::string file = Written(display->PMFileLoadSet, display);

    int confirmed = 0;
    ConfirmNextFontDialog(confirmed);
    QTest::mouseClick(row->Button, Qt::LeftButton);
    ASSERT_EQ(confirmed, 1);

    TFont after;
    row->GetFont.Call(display, after);
    EXPECT_FALSE(after.Font.italic());
    EXPECT_EQ(after.Font, before);
    EXPECT_EQ(Written(display->PMFileLoadSet, display), file);
}

TEST_P(FontDialogOk, KeepsTheConsoleFont)
{
    TabBar->SetTabIndex(2);
    QPlainTextEdit *memo = Cons->Sheet()->Memo1;
    const QFont before = memo->font();
    TFLSet *general = TProjectGeneralSettings::LoadSet();
    const std::string file = Written(general, TProjectGeneralSettings::GetInstance());

    int confirmed = 0;
    ConfirmNextFontDialog(confirmed);
    QTest::mouseClick(MainForm->ButtonConsFont, Qt::LeftButton);
    ASSERT_EQ(confirmed, 1);

    EXPECT_FALSE(memo->font().italic());
    EXPECT_EQ(memo->font(), before);
    EXPECT_EQ(Written(general, TProjectGeneralSettings::GetInstance()), file);
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, FontDialogOk, ::testing::Values("de", "en", "zh"));

using FontDialogChange = TShellTest;

// A change in the dialog is stored, in the face the dialog showed.
TEST_F(FontDialogChange, ANewSizeIsStoredUpright)
{
    TPMElement *display = nullptr;
    TEEEFont *row = ShowNewDisplay(display);
    ASSERT_NE(row, nullptr);
    int confirmed = 0;
    ConfirmNextFontDialog(confirmed, [](QFontDialog *dialog) {
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
            if (edit->text() == QLatin1String("12")) {
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("14"));
            }
    });
    QTest::mouseClick(row->Button, Qt::LeftButton);
    ASSERT_EQ(confirmed, 1);

    TFont after;
    row->GetFont.Call(display, after);
    EXPECT_EQ(after.Font.pointSize(), 14);
    EXPECT_EQ(after.Font.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(after.Font.italic());
}
