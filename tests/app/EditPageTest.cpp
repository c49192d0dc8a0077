// The edit page as the user meets it: an instrument of every class added from
// the menu, and every instrument of a project just opened, can be seen and
// marked at once; nothing is painted while the project loads.

#include "ShellFixture.h"
#include "uEditMode.h"
#include "uFileHandling.h"
#include "uFileLoader.h"
#include "uMain.h"
#include "uPMControls.h"
#include "uPropertyEditor.h"
#include "uSheet.h"

#include <QFile>
#include <QPointer>
#include <sstream>

namespace {

QImage Look(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The newest instrument of the shown sheet; sub-elements follow their owners.
TPMElement *Newest()
{
    const auto &list = ActiveSheet->ElementList;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (!(*it)->Attached)
            return *it;
    return nullptr;
}

// Counts the paints of instruments while a project loads.
class TPaintsWhileLoading : public QObject
{
public:
    int Count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Count += ProjectLoading && event->type() == QEvent::Paint && qobject_cast<TPMElement *>(watched);
        return false;
    }
};

} // namespace

struct EditPage : TShellTest
{
    void TearDown() override
    {
        LastProjectFile.clear();
        ProjectPath.clear();
        TShellTest::TearDown();
    }

    // The user sees the instrument, points at its middle, finds its proxy there
    // and marks it with a click; its picture is the instrument's look.
    static void ExpectShownAndMarked(TPMElement *e, const std::string &what)
    {
        SCOPED_TRACE(what);
        TEditComp *proxy = e->EditComp;
        ASSERT_NE(proxy, nullptr) << "no proxy";
        EXPECT_FALSE(e->geometry().isEmpty());
        EXPECT_EQ(proxy->geometry(), e->geometry());
        const QPoint middle = proxy->mapToGlobal(proxy->rect().center());
        QWidget *pointed = MainForm->childAt(MainForm->mapFromGlobal(middle));
        ASSERT_EQ(pointed, proxy) << "its proxy is not what the mouse finds there";
        EXPECT_TRUE(WaitFor([&] { return !proxy->Stale(); })) << "never painted";
        EXPECT_EQ(proxy->Picture().toImage().convertToFormat(QImage::Format_RGB32), Look(e));
        QTest::mouseClick(pointed, Qt::LeftButton, {}, pointed->mapFromGlobal(middle));
        ASSERT_EQ(TEditPanel::QtyMarked(), 1);
        EXPECT_EQ(TEditPanel::MarkedComp(0)->Element, e);
    }
};

TEST_F(EditPage, AnInstrumentOfEveryClassShowsAndIsMarkedAtOnce)
{
    const std::vector<std::string> classes = TPMElement::ClassNames();
    ASSERT_EQ(classes.size(), 23u);
    for (const std::string &name : classes) {
        Hooks().CreateInstrument(name.c_str());
        QPointer<TPMElement> e = Newest();
        ASSERT_NE(e, nullptr) << name;
        ExpectShownAndMarked(e, name);
        PressKey(Qt::Key_Delete);
        EXPECT_TRUE(e.isNull()) << name << " stays after Delete";
    }
    EXPECT_EQ(TSheet::ElementCountAll(), 0);
}

TEST_F(EditPage, AProjectLoadsWithoutPaintingAndThenShowsEveryInstrument)
{
    const char *const kinds[] = {"PMNUMERICDISP", "PMLED",     "PMBUTTON",  "PMREMOTELABEL",
                                 "PMSWITCH",      "PMBarGraph", "PMPICTURE", "PMMultiLED"};
    std::ostringstream text;
    text << "PMSHEET\nname \"Anlage\"\n";
    for (int i = 0; i < 8; ++i)
        text << kinds[i] << "\ndenom \"I" << i << "\"\nsource \"#" << i << "\"\nposition x=" << (i % 4) * 160
             << " y=" << (i / 4) * 100 << "\nsize x=150 y=90\n";
    const QString name = folder.File("plant.pelm");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(text.str()));
    file.close();

    TPaintsWhileLoading paints;
    qApp->installEventFilter(&paints);
    ASSERT_TRUE(FileHandling->OpenNamed(name.toStdString(), folder.dir.path().toStdString() + "/"));
    qApp->removeEventFilter(&paints);
    EXPECT_EQ(paints.Count, 0) << "instruments were painted while the project loaded";

    std::vector<TPMElement *> loaded;
    for (TPMElement *e : ActiveSheet->ElementList)
        if (!e->Attached)
            loaded.push_back(e);
    ASSERT_EQ(loaded.size(), 8u);
    for (TPMElement *e : loaded) {
        ExpectShownAndMarked(e, e->GetTypeName());
        TPropertyEditor::Hide(); // it opened over the sheet's lower left
    }
}
