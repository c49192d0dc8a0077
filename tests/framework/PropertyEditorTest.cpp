/*
 * Drives the property editor through real Qt widgets, using the fixture's TGadget listing. Each
 * test shows A or B, types, clicks or queues dialog answers, and checks both what reaches the
 * object and what the rows then display. The tests cover storing and rereading for each row kind,
 * sublisting navigation, row layout, panel docking, row reuse on a language rebuild, and the cases
 * where the editor is stopped, the shown object is deleted or no listing is given. The last tests
 * inspect painted text through TTextRecorder to check that long texts and numbers show their start
 * or the overflow mark.
 */
#include "PropertyEditorFixture.h"
#include "PollUntil.h"
#include "TextRecorder.h"

#include "uFramePanel.h"
#include "uPMElementCore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include "uRibbonButton.h"
#include "ProjectFolder.h"
#include <QScrollArea>
#include <QTableWidget>
#include <cmath>

// Caption starts with the same text that ForgetListing restores.
TEEListing *TGadget::Listing = nullptr;
TEESubListing *TGadget::CurvePage = nullptr;
TEESubListing *TGadget::TablePage = nullptr;
std::array<TEEEEingColSub *, 3> TGadget::CurveRows{};
TEEEIntFeld *TGadget::WidthRow = nullptr;
QString TGadget::Caption = QStringLiteral("Gerät");

TEST_F(PropertyEditorTest, OneListingServesTheObjectShownAtTheTime)
{
    // Counted before any Show, to prove that showing two objects adds no rows.
    const std::size_t rows = TGadget::Listing->Entries.size();
    auto *name = Row<TEEEZeichenUAuswahl>(RowName);

    TPropertyEditor::Show(TGadget::Listing, A);
    EXPECT_FALSE(Panel->isHidden());
    EXPECT_EQ(name->Edit->text(), "G1");
    Type(name->Edit, "Neu");
    EXPECT_EQ(A->Name, "Neu");

    // The same row widgets now read B: the name and width rows reload, and typing writes into B
    // alone.
    TPropertyEditor::Show(TGadget::Listing, B);
    EXPECT_EQ(name->Edit->text(), "Zweites");
    EXPECT_EQ(Row<TEEEIntFeld>(RowWidth)->Edit->text(), "3");
    Type(name->Edit, "Drittes");
    EXPECT_EQ(B->Name, "Drittes");
    EXPECT_EQ(A->Name, "Neu");
    EXPECT_EQ(TGadget::Listing->Entries.size(), rows) << "showing creates no rows";
}

TEST_F(PropertyEditorTest, TextRowsStoreAsTypedAndShowWhatWasKeptOnlyWhenShownAgain)
{
    TPropertyEditor::Show(TGadget::Listing, A);
    auto *name = Row<TEEEZeichenUAuswahl>(RowName);
    // SetName keeps 8 characters, so "ein sehr" is stored. The edit keeps the full typed text
    // until the next Show reads the object again.
    Type(name->Edit, "ein sehr langer Name");
    EXPECT_EQ(A->Name, "ein sehr");
    EXPECT_EQ(name->Edit->text(), "ein sehr langer Name");
    TPropertyEditor::Show(TGadget::Listing, A);
    EXPECT_EQ(name->Edit->text(), "ein sehr");

    // Shown starts true, so one click stores false.
    name->Check->click();
    EXPECT_FALSE(A->Shown) << "a check box stores on every change";

    auto *input = Row<TEEEEingang>(RowInput);
    // The output row is fetched through the input row's type, and Row reports a failure if that
    // cast does not hold.
    auto *output = Row<TEEEEingang>(RowOutput);
    EXPECT_EQ(input->CaptionLabel->text(), "Eingang");
    EXPECT_EQ(output->CaptionLabel->text(), "Ausgang");
    EXPECT_EQ(output->Arrow->text(), "=>");
    EXPECT_EQ(output->Arrow->x(), 118);
    EXPECT_EQ(output->palette().color(QPalette::Window), ToQColor(0xDCFEDF));
    EXPECT_EQ(input->palette().color(QPalette::Window), ToQColor(0xFEEDDC));
    Type(output->Edit, "#7");
    EXPECT_EQ(A->Out, "#7");
}

// A typed value is stored when the user clicks somewhere that takes no focus,
// and when the editor closes; it is never written into another object.
TEST_F(PropertyEditorTest, PendingTextIsStoredBeforeAClickOrAHide)
{
    TPropertyEditor::Show(TGadget::Listing, A);
    auto *input = Row<TEEEEingang>(RowInput);
    input->Edit->setFocus();
    // Waits until the focus event has been handled before typing begins.
    QTRY_VERIFY(input->Edit->hasFocus());
    input->Edit->selectAll();
    QTest::keyClicks(input->Edit, "#5+1");
    QTest::mouseClick(input->CaptionLabel, Qt::LeftButton);
    EXPECT_EQ(A->Source, "#5+1");

    // The cursor is still at the end, so the extra "0" makes "#5+10", and Hide must store it.
    QTest::keyClicks(input->Edit, "0");
    TPropertyEditor::Hide();
    EXPECT_EQ(A->Source, "#5+10");
    EXPECT_TRUE(Panel->isHidden());
}

// Describes one typing into a number row. Row and Edit pick the field, Typed is what is entered,
// and the rest is the expected object and edit texts afterwards. Shown2 is checked only when the
// row has a second edit.
struct TNumberCase {
    const char *Name;
    int Row;
    int Edit; // 1 or 2
    const char *Typed;
    double Left, Top, Gain, Min, Max; // the object afterwards
    int Width;
    const char *Shown1; // what the edit shows afterwards
    const char *Shown2;
};

class NumberRowTest : public PropertyEditorTest, public ::testing::WithParamInterface<TNumberCase> {};

// Traced cases. "9500" in the width edit parses, but SetWidthV ignores anything above 9000, so the
// edit rereads "6". "2,5" in the gain row becomes 2.5 and shows as "2.5". "-7" as the range max is
// turned into 0 by SetMax, so both edits show "0". "12a" and "+3" are refused and stay as typed,
// while text refused in a pair row makes the row reread both edits.
TEST_P(NumberRowTest, ParsesStoresAndRereadsByKind)
{
    const TNumberCase &c = GetParam();
    TPropertyEditor::Show(TGadget::Listing, A);
    TEEEintrag *row = TGadget::Listing->Entries.at(c.Row);
    // Only the row's own QLineEdit children are taken, in creation order, so Edit 1 and Edit 2
    // pick the first and second field.
    auto edits = row->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly);
    ASSERT_GE(edits.size(), c.Edit);
    Type(edits[c.Edit - 1], QString::fromUtf8(c.Typed));
    EXPECT_EQ(A->LeftV, c.Left);
    EXPECT_EQ(A->TopV, c.Top);
    EXPECT_EQ(A->WidthV, c.Width);
    EXPECT_DOUBLE_EQ(A->Gain, c.Gain);
    EXPECT_DOUBLE_EQ(A->Min, c.Min);
    EXPECT_DOUBLE_EQ(A->Max, c.Max);
    EXPECT_EQ(edits[0]->text(), QString::fromUtf8(c.Shown1));
    if (edits.size() > 1) {
        EXPECT_EQ(edits[1]->text(), QString::fromUtf8(c.Shown2));
    }
}

// The gadget starts at left 10, top 20, width 6, gain 1.5, range 0..100.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NumberRowTest,
    ::testing::Values(
        TNumberCase{"IntStored", RowWidth, 1, "12", 10, 20, 1.5, 0, 100, 12, "12", ""},
        TNumberCase{"IntRejected", RowWidth, 1, "12a", 10, 20, 1.5, 0, 100, 6, "12a", ""},
        TNumberCase{"IntNoPlus", RowWidth, 1, "+3", 10, 20, 1.5, 0, 100, 6, "+3", ""},
        TNumberCase{"IntIgnoredBySetterShowsKept", RowWidth, 1, "9500", 10, 20, 1.5, 0, 100, 6, "6", ""},
        TNumberCase{"IntPairIgnoredBySetterShowsKept", RowPos, 1, "9500", 10, 20, 1.5, 0, 100, 6, "10", "20"},
        TNumberCase{"IntPairRejectRereadsBoth", RowPos, 2, "4a", 10, 20, 1.5, 0, 100, 6, "10", "20"},
        TNumberCase{"IntPairSecond", RowPos, 2, "-4", 10, -4, 1.5, 0, 100, 6, "10", "-4"},
        TNumberCase{"RealComma", RowGain, 1, "2,5", 10, 20, 2.5, 0, 100, 6, "2.5", ""},
        TNumberCase{"RealClampedShownAtOnce", RowGain, 1, "-1", 10, 20, 0, 0, 100, 6, "0", ""},
        TNumberCase{"RealPairRejectRereadsBoth", RowRange, 2, "abc", 10, 20, 1.5, 0, 100, 6, "0", "100"},
        TNumberCase{"RealPairPoint", RowRange, 1, "1.5", 10, 20, 1.5, 1.5, 100, 6, "1.5", "100"},
        TNumberCase{"RealPairClamped", RowRange, 2, "-7", 10, 20, 1.5, 0, 0, 6, "0", "0"},
        TNumberCase{"DoubleStoresBoth", RowLeftTop, 1, "30", 30, 20, 1.5, 0, 100, 6, "30", "20"},
        TNumberCase{"DoubleIgnoredBySetterShowsKept", RowLeftTop, 2, "9500", 10, 20, 1.5, 0, 100, 6, "10", "20"}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST_F(PropertyEditorTest, IntDoubleFinishingOneEditStoresTheOtherToo)
{
    TPropertyEditor::Show(TGadget::Listing, A);
    auto *row = Row<TEEEIntDoppel>(RowLeftTop);
    // Edit2 gets 77 without Enter. Finishing Edit1 with 40 then commits the whole row, so both 40
    // and 77 reach the object.
    row->Edit2->setText("77");
    Type(row->Edit1, "40");
    EXPECT_EQ(A->LeftV, 40);
    EXPECT_EQ(A->TopV, 77);
}

TEST_F(PropertyEditorTest, ActiveTitleShowsTheInverseAndGreysTheRowsBelow)
{
    // With Disabled true, the title box is unchecked and its caption grey. Every row from index 2
    // on, below the title and the line, is disabled.
    A->Disabled = true;
    TPropertyEditor::Show(TGadget::Listing, A);
    auto *title = Row<TEEETitelActive>(RowTitle);
    EXPECT_FALSE(title->Check->isChecked());
    EXPECT_EQ(title->CaptionLabel->palette().color(QPalette::WindowText), ToQColor(0x808080));
    const auto &rows = TGadget::Listing->Entries;
    EXPECT_TRUE(rows[0]->isEnabled());
    EXPECT_TRUE(rows[1]->isEnabled());
    for (std::size_t i = 2; i < rows.size(); ++i)
        EXPECT_FALSE(rows[i]->isEnabled()) << "row " << i;
    EXPECT_EQ(A->DisabledWrites, 0) << "showing writes nothing back";

    // One click clears Disabled and enables the rows again.
    title->Check->click();
    EXPECT_FALSE(A->Disabled);
    EXPECT_EQ(title->CaptionLabel->palette().color(QPalette::WindowText), ToQColor(0x000000));
    for (std::size_t i = 2; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i]->isEnabled()) << "row " << i;
}

// Traced cases. "255" is read as a decimal number and "$FF" as hex, and both give 0x0000FF. "red"
// and the empty text do not parse, so the value set before each round stays. "$00FF0000" gives
// 0xFF0000. The edit shows a colour as "$" followed by eight hex digits.
TEST_F(PropertyEditorTest, ColourRowParsesNumbersAndRunsItsDialog)
{
    struct {
        const char *typed;
        TColor stored;
    } cases[] = {{"255", 0x0000FF}, {"$FF", 0x0000FF}, {"red", 0x00FF00}, {"", 0x00FF00},
                 {"$00FF0000", 0xFF0000}};
    auto *row = Row<TEEEFarbe>(RowColor);
    for (const auto &c : cases) {
        A->Color = 0x00FF00;
        TPropertyEditor::Show(TGadget::Listing, A);
        EXPECT_EQ(row->Edit->text(), "$0000FF00");
        Type(row->Edit, c.typed);
        EXPECT_EQ(A->Color, c.stored) << c.typed;
        EXPECT_EQ(row->Edit->text(), c.typed) << "the typed text stays";
    }

    A->Color = 0x00FF00;
    TPropertyEditor::Show(TGadget::Listing, A);
    // Nothing is queued, so the dialog cancels; it has still recorded the colour it opened with.
    row->Button->Click();
    EXPECT_EQ(Dialogs.ShownColors.back(), 0x00FF00u) << "opens with the colour shown";
    EXPECT_EQ(A->Color, 0x00FF00u) << "cancel keeps the colour";
    Dialogs.Colors.push_back(0x123456);
    // Clicking the swatch also runs the colour dialog, which now returns the queued colour; the
    // edit text and the swatch follow it.
    QTest::mouseClick(row->Swatch, Qt::LeftButton);
    EXPECT_EQ(A->Color, 0x123456u);
    EXPECT_EQ(row->Edit->text(), "$00123456");
    EXPECT_EQ(row->Swatch->BrushColor(), 0x123456u);
}

// Traced cases, with size 10 set beforehand. "12" stores 12, "0" and "-3" store 9, and "5000"
// stores MaxFontSize; in all of these the edit keeps the typed text. "x" does not parse, so 10
// stays and the edit rereads "10".
TEST_F(PropertyEditorTest, FontRowSizeRulesAndDialogs)
{
    struct {
        const char *size;
        int stored;
        const char *shown;
    } cases[] = {{"12", 12, "12"}, {"0", 9, "0"}, {"-3", 9, "-3"}, {"5000", MaxFontSize, "5000"},
                 {"x", 10, "10"}};
    auto *row = Row<TEEEFont>(RowFont);
    for (const auto &c : cases) {
        A->Font.Font.setPointSize(10);
        TPropertyEditor::Show(TGadget::Listing, A);
        row->NameEdit->setText("Serif");
        Type(row->SizeEdit, c.size);
        EXPECT_EQ(A->Font.Font.pointSize(), c.stored) << c.size;
        EXPECT_EQ(A->Font.Font.family(), "Serif") << "the name is stored also when the size is not";
        EXPECT_EQ(row->SizeEdit->text(), c.shown) << c.size;
    }

    // A name the file cannot hold between its quotes on one line is refused, the
    // size typed with it is not; a name with the file's other markers in it is not.
    const struct {
        const char *name;
        const char *kept;
    } names[] = {{"A\"B", "Serif"}, {"\"", "Serif"}, {"Mono Xsize=3 style=bold", "Mono Xsize=3 style=bold"}};
    for (const auto &n : names) {
        A->Font.Font.setFamily("Serif");
        TPropertyEditor::Show(TGadget::Listing, A);
        row->NameEdit->setText(QString::fromUtf8(n.name));
        Type(row->SizeEdit, "11");
        EXPECT_EQ(A->Font.Font.family(), n.kept) << n.name;
        EXPECT_EQ(row->NameEdit->text(), n.kept) << n.name;
        EXPECT_EQ(A->Font.Font.pointSize(), 11) << n.name;
    }

    A->Font.Color = clDefaultColor;
    TPropertyEditor::Show(TGadget::Listing, A);
    EXPECT_EQ(row->Swatch->BrushColor(), 0x000000u) << "the default colour shows black";

    // The dialog answers with an empty family and size 14; the row stores the family as "default"
    // and shows both values.
    TFont chosen{QFont(QString(), 14), 0x00FFFF};
    chosen.Font.setFamily(QString());
    Dialogs.Fonts.push_back(chosen);
    row->Button->Click();
    EXPECT_EQ(A->Font.Font.family(), "default");
    EXPECT_EQ(row->NameEdit->text(), "default");
    EXPECT_EQ(row->SizeEdit->text(), "14");

    Dialogs.Colors.push_back(0x0000AA);
    QTest::mouseClick(row->Swatch, Qt::LeftButton);
    // For a font colour of clDefaultColor, the colour dialog is opened at black, and it stores the
    // queued answer.
    EXPECT_EQ(Dialogs.ShownColors.back(), 0x000000u) << "the colour dialog starts at its own default";
    EXPECT_EQ(A->Font.Color, 0x0000AAu);
}

TEST_F(PropertyEditorTest, CheckAndChoiceRowsStoreAtOnce)
{
    TPropertyEditor::Show(TGadget::Listing, A);
    auto *visible = Row<TEEEAuswahlFeld>(RowVisible);
    EXPECT_TRUE(visible->Check->isChecked());
    visible->Check->click();
    EXPECT_FALSE(A->Shown);

    auto *mode = Row<TEEEAuswahlbox>(RowMode);
    EXPECT_EQ(mode->Box->currentIndex(), 1);
    // setCurrentIndex fires the same change signal as a pick by the user, so Mode is written
    // without any Enter.
    mode->Box->setCurrentIndex(2);
    EXPECT_EQ(A->Mode, 2);
    B->Mode = 0;
    // Loading B's 0 moves the box's index too, yet nothing may be stored into A.
    TPropertyEditor::Show(TGadget::Listing, B);
    EXPECT_EQ(mode->Box->currentIndex(), 0);
    EXPECT_EQ(A->Mode, 2) << "showing another object writes nothing";
}

TEST_F(PropertyEditorTest, FileRowShortensChosenNamesAndSharesItsDialog)
{
    // Read before any Show, so the first click can be compared with the dialog's own starting
    // folder.
    const QString before = TEEEBildDatei::PictureDialog().InitialDir;
    TPropertyEditor::Show(TGadget::Listing, A);
    Row<TEEEBildDatei>(RowPicture)->Button->Click();
    EXPECT_EQ(Dialogs.OpenedIn.back(), before) << "no project folder, the dialog's own folder";
    UseProjectFolder("/proj/");
    TPropertyEditor::Show(TGadget::Listing, A);
    auto *row = Row<TEEEBildDatei>(RowPicture);
    EXPECT_EQ(row->Edit->text(), "a.dat");

    // Two queued answers. One directly inside the project folder is stored as "bild.png"; one in a
    // subfolder keeps its full path. The third click finds the queue empty and cancels.
    Dialogs.Files = {QStringLiteral("/proj/bild.png"), QStringLiteral("/proj/sub/b.png")};
    row->Button->Click();
    EXPECT_EQ(A->File, "bild.png");
    EXPECT_EQ(Dialogs.OpenedIn.back(), "/proj/");
    row->Button->Click();
    EXPECT_EQ(A->File, "/proj/sub/b.png");
    EXPECT_EQ(row->Edit->text(), "/proj/sub/b.png");
    row->Button->Click();
    EXPECT_EQ(A->File, "/proj/sub/b.png") << "cancel keeps the name";
    // Every picture row uses the one static PictureDialog, which requires an existing file. A name
    // typed into the edit is stored without that requirement.
    EXPECT_EQ(Dialogs.Opened.front(), &TEEEBildDatei::PictureDialog());
    EXPECT_TRUE(TEEEBildDatei::PictureDialog().MustExist);

    Type(row->Edit, "gibtsnicht.png");
    EXPECT_EQ(A->File, "gibtsnicht.png");
}

TEST_F(PropertyEditorTest, SublistingsOpenOverTheListingAndBackReturnsStepByStep)
{
    TPropertyEditor::Show(TGadget::Listing, A);
    EXPECT_TRUE(TPropertyEditor::BackBar->isHidden());

    // The button of curve row 3 opens the shared curve page with Curves[2]: the title reads "Kurve
    // 3" and the source "#3".
    TGadget::CurveRows[2]->Button->Click();
    auto *title = dynamic_cast<TEEEIndexTitel *>(TGadget::CurvePage->Entries[0]);
    auto *curveInput = dynamic_cast<TEEEEingang *>(TGadget::CurvePage->Entries[1]);
    ASSERT_TRUE(title && curveInput);
    EXPECT_FALSE(TGadget::CurvePage->Area->isHidden());
    EXPECT_FALSE(TPropertyEditor::BackBar->isHidden());
    EXPECT_EQ(title->CaptionLabel->text(), "Kurve 3");
    EXPECT_EQ(curveInput->Edit->text(), "#3");
    Type(curveInput->Edit, "#33");
    EXPECT_EQ(A->Curves[2], "#33");

    auto *opener = static_cast<TEEESubLister *>(TGadget::CurvePage->Entries[2]);
    // The "Werte" row opens the table page. BackClick goes back one step, to the curve page, and
    // the back bar stays shown.
    opener->Button->Click();
    EXPECT_EQ(TPropertyEditor::CurrentSubListing, TGadget::TablePage);
    TEESubListing::BackClick();
    EXPECT_EQ(TPropertyEditor::CurrentSubListing, TGadget::CurvePage);
    EXPECT_TRUE(TGadget::TablePage->Area->isHidden());
    EXPECT_FALSE(TPropertyEditor::BackBar->isHidden());

    // A second step back closes the last sublisting and rereads the main listing, so row 3 now
    // shows "#33".
    TPropertyEditor::BackButton->Click();
    EXPECT_EQ(TPropertyEditor::CurrentSubListing, nullptr);
    EXPECT_TRUE(TPropertyEditor::BackBar->isHidden());
    EXPECT_EQ(TGadget::CurveRows[2]->Edit->text(), "#33") << "the main listing is read again";

    // The same page, opened again from curve row 1, rereads its rows for Curves[0].
    TGadget::CurveRows[0]->Button->Click();
    EXPECT_EQ(title->CaptionLabel->text(), "Kurve 1");
    EXPECT_EQ(curveInput->Edit->text(), "#1");
    TPropertyEditor::Show(TGadget::Listing, B);
    EXPECT_TRUE(TGadget::CurvePage->Area->isHidden()) << "showing hides open sublistings";
    EXPECT_TRUE(TPropertyEditor::BackBar->isHidden());
}

TEST_F(PropertyEditorTest, CurveRowSwatchEditsItsOwnCurve)
{
    TPropertyEditor::Show(TGadget::Listing, A);
    Dialogs.Colors.push_back(0xABCDEF);
    // The swatch of row 2 changes only CurveColors[1]. The swatch of row 1, with nothing queued,
    // cancels.
    QTest::mouseClick(TGadget::CurveRows[1]->Swatch, Qt::LeftButton);
    EXPECT_EQ(A->CurveColors[1], 0xABCDEFu);
    EXPECT_EQ(A->CurveColors[0], 0x1u);
    QTest::mouseClick(TGadget::CurveRows[0]->Swatch, Qt::LeftButton);
    EXPECT_EQ(A->CurveColors[0], 0x1u) << "cancel keeps the colour";
}

TEST_F(PropertyEditorTest, ValueTableShowsPairsOrSaysThereAreNone)
{
    TPropertyEditor::Show(TGadget::Listing, A);
    auto *viewer = dynamic_cast<TEEEArrayViewer *>(TGadget::TablePage->Entries[0]);
    ASSERT_NE(viewer, nullptr);
    // Shows the table page directly, without going through an opener row.
    TEESubListing::Show(TGadget::TablePage);
    EXPECT_EQ(viewer->CaptionLabel->text(), "Tabelle");
    // With no values there is one row: a blank index and "Keine Werte geladen".
    ASSERT_EQ(viewer->Table->rowCount(), 1);
    EXPECT_EQ(viewer->Table->item(0, 0)->text(), " ");
    EXPECT_EQ(viewer->Table->item(0, 1)->text(), "Keine Werte geladen");
    EXPECT_EQ(viewer->Table->horizontalHeaderItem(0)->text(), "Index");
    EXPECT_EQ(viewer->Table->horizontalHeaderItem(1)->text(), "Wert");

    // 500 points with x = i and y = i/2, so row 3 shows 3 and 1.5.
    for (int i = 0; i < 500; ++i) {
        A->Xs.push_back(i);
        A->Ys.push_back(i * 0.5);
    }
    TEESubListing::Show(TGadget::TablePage);
    ASSERT_EQ(viewer->Table->rowCount(), 500);
    EXPECT_EQ(viewer->Table->item(3, 0)->text(), "3");
    EXPECT_EQ(viewer->Table->item(3, 1)->text(), "1.5");
    EXPECT_GT(viewer->Table->height(), 100) << "the table fills its page";
}

// The caption says why a table cannot be used; a reason longer than a line
// wraps inside the page above the table instead of being cut.
TEST_F(PropertyEditorTest, ValueTableCaptionShowsALongReasonWhole)
{
    A->TableCaption = "Wertetabelle: Fehler: Der Name beginnt mit der Funktion \"arcsin\", die an seiner "
                      "Stelle aufgerufen wird.";
    TPropertyEditor::Show(TGadget::Listing, A);
    auto *viewer = dynamic_cast<TEEEArrayViewer *>(TGadget::TablePage->Entries[0]);
    ASSERT_NE(viewer, nullptr);
    TEESubListing::Show(TGadget::TablePage);
    const QLabel *caption = viewer->CaptionLabel;
    EXPECT_EQ(caption->text().toStdString(), A->TableCaption);
    // The caption must end inside the viewer, wrap, be tall enough for its whole text at its
    // width, and end above the top of the table.
    EXPECT_LE(caption->geometry().right(), viewer->width());
    EXPECT_TRUE(caption->wordWrap());
    EXPECT_LE(caption->heightForWidth(caption->width()), caption->height());
    EXPECT_LE(caption->geometry().bottom(), viewer->Table->geometry().top());
}

TEST_F(PropertyEditorTest, PanelDocksAwayFromTheShownObject)
{
    struct {
        int left, width;
        bool dockedLeft;
    } cases[] = {{401, 400, true}, {400, 400, false}, {401, 300, false}, {900, 50, true}, {0, 1000, false}};
    for (const auto &c : cases) {
        A->setGeometry(c.left, 10, c.width, 50);
        TPropertyEditor::Show(TGadget::Listing, A);
        EXPECT_EQ(TPropertyEditor::PanelDockedLeft(), c.dockedLeft) << c.left << "," << c.width;
        EXPECT_EQ(Panel->x(), c.dockedLeft ? 0 : 800);
    }
    A->setGeometry(900, 10, 50, 50);
    TPropertyEditor::Show(TGadget::Listing, A);
    MainForm->resize(1400, 800);
    EXPECT_EQ(Panel->x(), 0) << "a left panel stays left";
    A->setGeometry(0, 0, 10, 10);
    TPropertyEditor::Show(TGadget::Listing, A);
    // A right-docked panel keeps its distance from the right edge: 800 in a 1200-wide form becomes
    // 900 in a 1300-wide one.
    MainForm->resize(1300, 800);
    EXPECT_EQ(Panel->x(), 900) << "a right panel follows the right edge";
}

TEST_F(PropertyEditorTest, ArrangeClosesGapsOfHiddenRowsAndFollowsTheDescription)
{
    auto *text = TGadget::Listing->Entries[RowText];
    auto *next = TGadget::Listing->Entries[RowCurve1];
    // 140 is the height passed to TEEEBeschreibung::Add. The next row starts right after it, and
    // the separator line is 1 pixel high.
    EXPECT_EQ(text->height(), 140);
    EXPECT_EQ(next->y(), text->y() + 140) << "after arranging the next row follows the block";
    EXPECT_EQ(TGadget::Listing->Entries[RowLine]->height(), 1);

    TPropertyEditor::Show(TGadget::Listing, A);
    // Hiding a row and arranging again must close its gap: every visible row starts where the
    // previous one ends.
    TGadget::WidthRow->hide();
    TPropertyEditor::Arrange();
    const auto &rows = TGadget::Listing->Entries;
    int top = 0;
    for (auto *row : rows) {
        if (row->isHidden()) {
            EXPECT_EQ(row, TGadget::WidthRow);
            continue;
        }
        EXPECT_EQ(row->y(), top);
        top += row->height();
    }
}

TEST_F(PropertyEditorTest, RebuildReusesEveryRowWithNewTexts)
{
    const std::vector<TEEEintrag *> before = TGadget::Listing->Entries;
    const std::vector<TEEEintrag *> curveBefore = TGadget::CurvePage->Entries;
    TEEListing *listing = TGadget::Listing;
    // A second build with a new Caption, as on a language change, must keep the same listing and
    // row objects, put the new texts into them, and raise no message.
    TGadget::Caption = QStringLiteral("Device");
    TGadget::BuildListing();
    TPropertyEditor::UpdateLanguage();
    EXPECT_EQ(TGadget::Listing, listing);
    EXPECT_EQ(TGadget::Listing->Entries, before);
    EXPECT_EQ(TGadget::CurvePage->Entries, curveBefore);
    EXPECT_TRUE(Dialogs.Messages.isEmpty());
    EXPECT_EQ(Row<TEEETitelActive>(RowTitle)->CaptionLabel->text(), "Device");
    EXPECT_EQ(Row<TEEEAuswahlbox>(RowMode)->Box->itemText(0), "DeviceA");
    EXPECT_EQ(Row<TEEEBeschreibung>(RowText)->Memo->toPlainText(), "Device Beschreibung");
    EXPECT_EQ(Row<TEEEBeschreibung>(RowText)->height(), 140);
    EXPECT_EQ(Row<TEEEEingang>(RowOutput)->Arrow->text(), "=>");

    TPropertyEditor::Show(TGadget::Listing, A);
    // The reused rows still call the accessors, so typing stores into A.
    Type(Row<TEEEZeichenUAuswahl>(RowName)->Edit, "nach");
    EXPECT_EQ(A->Name, "nach") << "rows keep their accessors";
}

// The program frees every listing at its end; a class must then build anew
// rather than reuse freed rows.
TEST_F(PropertyEditorTest, AClassForgetsItsListingWhenTheEditorFreesThem)
{
    // EEDone frees the listings and leaves TGadget::Listing null. The editor is started again
    // before the new build.
    TPropertyEditor::EEDone();
    EXPECT_EQ(TGadget::Listing, nullptr);
    TPropertyEditor::EEInit(Panel);
    TGadget::ForgetListing(); // the sublistings are this test class's own affair
    TGadget::BuildListing();
    // A fresh build has RowTable + 1 = 20 rows.
    EXPECT_EQ(TGadget::Listing->Entries.size(), size_t(RowTable + 1));
    EXPECT_TRUE(Dialogs.Messages.isEmpty());
}

TEST_F(PropertyEditorTest, EditorNeverOutlivesTheShownObject)
{
    TPropertyEditor::Show(TGadget::Listing, A);
    auto *name = Row<TEEEZeichenUAuswahl>(RowName);
    name->Edit->setFocus();
    // Leaves text pending in the edit when the object disappears.
    QTest::keyClicks(name->Edit, "x");
    delete A;
    A = nullptr;
    // Deleting the shown object must hide the panel and clear CurrentElement, so the later typing,
    // clicking and Refresh reach no object, and B keeps its name.
    EXPECT_TRUE(Panel->isHidden());
    EXPECT_EQ(TPropertyEditor::CurrentElement, nullptr);
    Type(name->Edit, "spaet");
    name->Check->click();
    TPropertyEditor::Refresh();
    EXPECT_EQ(B->Name, "Zweites") << "a late edit goes nowhere";
}

TEST_F(PropertyEditorTest, ShowWithoutListingTellsAndLeavesThePanelEmpty)
{
    TPropertyEditor::Show(TGadget::Listing, A);
    // A null listing raises exactly one message, leaves the panel visible, clears CurrentListing
    // and hides the previous listing. Refresh and Arrange then run with no listing at all.
    TPropertyEditor::Show(nullptr, B);
    ASSERT_EQ(Dialogs.Messages.size(), 1);
    EXPECT_TRUE(Dialogs.Messages[0].startsWith("EEList nicht initialisiert!"));
    EXPECT_FALSE(Panel->isHidden());
    EXPECT_EQ(TPropertyEditor::CurrentListing, nullptr);
    EXPECT_TRUE(TGadget::Listing->Area->isHidden());
    TPropertyEditor::Refresh();
    TPropertyEditor::Arrange();
}

TEST_F(PropertyEditorTest, AccessorsLeaveObjectsOfOtherClassesAlone)
{
    QWidget stranger;
    // A plain QWidget is shown through the gadget's listing, and the edits made then must leave
    // both gadgets unchanged.
    TPropertyEditor::Show(TGadget::Listing, &stranger);
    Type(Row<TEEEIntFeld>(RowWidth)->Edit, "5");
    Row<TEEEAuswahlFeld>(RowVisible)->Check->click();
    EXPECT_EQ(A->WidthV, 6);
    EXPECT_TRUE(A->Shown);
}

TEST(FramePanelTest, PaintsGreyOuterAndWhiteInnerFrame)
{
    TFramePanel panel(nullptr);
    panel.SetColor(0xE4E4E4);
    panel.resize(50, 40);
    QImage shot = panel.grab().toImage();
    // On a 50x40 panel, the outermost corner pixels take OuterColor, the pixels one step in are
    // white, and the middle shows the colour set.
    EXPECT_EQ(shot.pixelColor(0, 0), ToQColor(TFramePanel::OuterColor));
    EXPECT_EQ(shot.pixelColor(49, 39), ToQColor(TFramePanel::OuterColor));
    EXPECT_EQ(shot.pixelColor(1, 20), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(48, 38), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(25, 20), ToQColor(0xE4E4E4));
}

namespace {

// What a field paints: its text, and whether all of it lies within what the
// field shows (a text scrolled to its end begins left of it).
struct TFieldShows {
    QString Text;
    bool Whole = false;
};

// Takes the texts that TTextRecorder saw the field paint. Anything other than exactly one gives a
// marker such as "<2 texts>" and counts as not whole. The half-pixel widening lets a box that
// rounds onto the clip edge still count as inside.
TFieldShows FieldShows(QLineEdit *field)
{
    const std::vector<TTextRecorder::TText> texts = TTextRecorder::PaintedBy(field);
    if (texts.size() != 1)
        return {QStringLiteral("<%1 texts>").arg(texts.size()), false};
    const TTextRecorder::TText &t = texts.front();
    return {t.Text, t.Clip.adjusted(-0.5, -0.5, 0.5, 0.5).contains(t.Box)};
}

} // namespace

// A number field shows its number whole or, too narrow for it, the overflow mark
// and the whole number as its tooltip: never a part of it, as "000000" of
// 1000000 or "456789" of 123456789. The range row's fields take the room its
// short sub-captions leave, so a range up to a million shows whole.
TEST_F(PropertyEditorTest, NumberFieldsShowTheirNumberWholeOrTheMark)
{
    struct TCase {
        double value;
        const char *text;
        bool wholeInRange; // in the range row, whatever the other fields show
    };
    const TCase cases[] = {
        {100, "100", true},
        {123456, "123456", true},
        {1000000, "1000000", true},
        {123456789, "123456789", false},
        {-1.23456789012346e+308, "-1.23456789012346E+308", false},
    };
    for (const TCase &c : cases) {
        A->Min = A->Max = A->Gain = c.value;
        // LeftV and TopV are ints, so values beyond about two billion become 0 instead of being
        // converted. -1.23456789012346e+308 therefore gives 0 there, while 123456789 is stored as
        // it is.
        A->LeftV = A->TopV = std::fabs(c.value) < 2e9 ? int(c.value) : 0;
        TPropertyEditor::Show(TGadget::Listing, A);
        auto *range = Row<TEEERealPaar>(RowRange);
        auto *pos = Row<TEEEIntPaar>(RowPos);
        auto *leftTop = Row<TEEEIntDoppel>(RowLeftTop);
        const std::pair<QLineEdit *, const char *> fields[] = {
            {range->Edit1, "min"}, {range->Edit2, "max"},      {Row<TEEERealFeld>(RowGain)->Edit, "gain"},
            {pos->Edit1, "x"},     {pos->Edit2, "y"},          {leftTop->Edit1, "left"},
            {leftTop->Edit2, "top"},
        };
        for (const auto &[field, name] : fields) {
            const std::string where = std::string(c.text) + " as " + name;
            const QString number = field->text();
            const TFieldShows shows = FieldShows(field);
            // Either the field paints its whole number and has no tooltip, or it paints a
            // non-empty start of NumberOverflowMark and carries the full number as its tooltip.
            if (shows.Text == number) {
                EXPECT_TRUE(shows.Whole) << where << ": only a part shows";
                EXPECT_EQ(field->toolTip(), QString()) << where;
            } else {
                EXPECT_TRUE(!shows.Text.isEmpty() && NumberOverflowMark.startsWith(shows.Text))
                    << where << " shows \"" << shows.Text.toStdString() << "\"";
                EXPECT_EQ(field->toolTip(), number) << where;
            }
        }
        // The max edit must hold the number exactly as the case writes it, with a capital E in the
        // last case.
        EXPECT_EQ(range->Edit2->text(), QString::fromLatin1(c.text));
        // Up to 1000000, both range edits must paint the number itself.
        if (c.wholeInRange) {
            for (QLineEdit *field : {range->Edit1, range->Edit2})
                EXPECT_EQ(FieldShows(field).Text, QString::fromLatin1(c.text)) << c.text << " in the range row";
        }
    }
}

// While edited, a number too wide for its field scrolls with the cursor and keeps
// its sign and first digit in view before the part scrolled out.
TEST_F(PropertyEditorTest, AnEditedNumberKeepsItsStartInView)
{
    // -123456789012 is too wide for the min field.
    A->Min = -123456789012;
    TPropertyEditor::Show(TGadget::Listing, A);
    QLineEdit *field = Row<TEEERealPaar>(RowRange)->Edit1;
    MainForm->activateWindow();
    field->setFocus();
    ASSERT_TRUE(PollUntil([field] {
        QCoreApplication::processEvents();
        return field->hasFocus();
    }));
    // Moves the cursor to the end without selecting, which scrolls the text left.
    field->end(false);
    field->grab(); // lays the line out with the room for its start
    const std::vector<TTextRecorder::TText> texts = TTextRecorder::PaintedBy(field);
    // The start must be painted as a separate piece, the sign and first digit followed by U+2026,
    // lying wholly inside the clip. Every other piece must begin at or to the right of that
    // piece's end.
    const auto pinned = std::find_if(texts.begin(), texts.end(), [](const auto &t) {
        return t.Text == QStringLiteral("-1") + QChar(0x2026);
    });
    ASSERT_NE(pinned, texts.end()) << "the sign and the first digit are not in view";
    EXPECT_TRUE(pinned->Clip.adjusted(-0.5, -0.5, 0.5, 0.5).contains(pinned->Box));
    for (const TTextRecorder::TText &t : texts)
        if (&t != &*pinned) {
            EXPECT_GE(t.Clip.left() + 0.5, pinned->Box.right()) << t.Text.toStdString() << " shows over the start";
        }
}

namespace {

// Whether a field paints its text from its first sign on, none of it cut at the
// left edge, as a text scrolled to its end is.
bool ShowsItsStart(QLineEdit *field)
{
    const std::vector<TTextRecorder::TText> texts = TTextRecorder::PaintedBy(field);
    // Checks two things: the single painted text does not begin left of its clip, and the point 4
    // pixels inside the contents' left edge maps to cursor position 0, the first character.
    return texts.size() == 1 && texts.front().Box.left() >= texts.front().Clip.left() - 0.5 &&
           field->cursorPositionAt(field->contentsRect().topLeft() + QPoint(4, field->height() / 2)) == 0;
}

} // namespace

// A name, a formula, a file or a font longer than its edit shows its start, also
// when the same instrument is shown again (its texts set anew unchanged), and
// after the user typed it and left the edit. A number row shows its number from
// its start, or the overflow mark.
TEST_F(PropertyEditorTest, TextRowsShowTheStartOfALongText)
{
    const std::string longText = "Kesselhaus Nord, Pumpengruppe drei mit Vorlauf";
    A->Name = longText;
    A->Source = "#1+" + longText;
    A->Out = "#2+" + longText;
    A->Curves[0] = "#3+" + longText;
    A->File = QString::fromStdString("/srv/anlagen/" + longText + ".png");
    A->Font.Font.setFamily(QString::fromStdString(longText));
    A->Min = 123456;
    A->Max = 123456789;
    auto *name = Row<TEEEZeichenUAuswahl>(RowName);
    auto *input = Row<TEEEEingang>(RowInput);
    auto *range = Row<TEEERealPaar>(RowRange);
    const std::pair<QLineEdit *, const char *> fields[] = {
        {name->Edit, "name"},
        {input->Edit, "input"},
        {Row<TEEEEingang>(RowOutput)->Edit, "output"},
        {TGadget::CurveRows[0]->Edit, "curve"},
        {Row<TEEEBildDatei>(RowPicture)->Edit, "picture file"},
        {Row<TEEEFont>(RowFont)->NameEdit, "font name"},
        {range->Edit1, "range min"},
        {range->Edit2, "range max"},
        {Row<TEEEIntFeld>(RowWidth)->Edit, "width"},
    };
    // Three ways of reaching the same display: the first Show, a Show after Hide, and a Show after
    // showing B. Each one must bring every field back to its start.
    const char *showings[] = {"shown", "shown again after the empty sheet", "shown again after another"};
    for (const char *showing : showings) {
        // Comparing pointers is enough, since the loop runs over the elements of this same array.
        if (showing == showings[1])
            TPropertyEditor::Hide();
        if (showing == showings[2])
            TPropertyEditor::Show(TGadget::Listing, B);
        TPropertyEditor::Show(TGadget::Listing, A);
        for (const auto &[edit, what] : fields)
            EXPECT_TRUE(ShowsItsStart(edit)) << what << " " << showing << ": its start is scrolled out";
    }
    MainForm->activateWindow();
    ASSERT_TRUE(PollUntil([this] {
        QCoreApplication::processEvents();
        return MainForm->isActiveWindow();
    }));
    // While the edit has focus, the cursor stays after the typed text. Moving the focus to the
    // width edit commits the text, and position 0 is expected after that.
    Type(input->Edit, QString::fromStdString("#2+" + longText));
    ASSERT_TRUE(input->Edit->hasFocus());
    EXPECT_GT(input->Edit->cursorPosition(), 0) << "the end of what was typed shows while editing";
    Row<TEEEIntFeld>(RowWidth)->Edit->setFocus();
    ASSERT_FALSE(input->Edit->hasFocus());
    EXPECT_EQ(A->Source, "#2+" + longText);
    EXPECT_EQ(input->Edit->cursorPosition(), 0) << "once left, it still shows the end of what was typed";
}

// The formula rows take no more than the instrument keeps, typed or pasted, so the
// row shows exactly the formula that is stored and compiled.
TEST_F(PropertyEditorTest, FormulaRowsTakeNoMoreThanIsKept)
{
    TPropertyEditor::Show(TGadget::Listing, A);
    // "#1" plus 150 times "+0" gives 302 characters. Each formula edit must cut both a paste and
    // typing to the first MaxSourceLength characters.
    const QString formula = QStringLiteral("#1") + QStringLiteral("+0").repeated(150);
    for (QLineEdit *edit :
         {Row<TEEEEingang>(RowInput)->Edit, Row<TEEEEingang>(RowOutput)->Edit, TGadget::CurveRows[0]->Edit}) {
        edit->clear();
        edit->insert(formula); // as a paste does
        EXPECT_EQ(edit->text(), formula.left(MaxSourceLength));
        Type(edit, formula + QStringLiteral("+1"));
        EXPECT_EQ(edit->text(), formula.left(MaxSourceLength));
    }
    // All three rows end up storing the same cut formula.
    EXPECT_EQ(A->Source, formula.left(MaxSourceLength).toStdString());
    EXPECT_EQ(A->Out, A->Source);
    EXPECT_EQ(A->Curves[0], A->Source);
    EXPECT_NE(Row<TEEEZeichenUAuswahl>(RowName)->Edit->maxLength(), MaxSourceLength) << "a name is no formula";
}

// A character beyond the basic plane takes two of the 255 units a formula
// row holds: one that no longer fits whole is not taken, typed or pasted,
// wherever it goes in, and one that fits is. Before, 254 signs and a typed
// emoji saved the formula with half of the emoji, which reads as "?".
TEST_F(PropertyEditorTest, AFormulaRowTakesNoHalfCharacter)
{
    TPropertyEditor::Show(TGadget::Listing, A);
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // oneShort is MaxSourceLength − 1 units long, one unit short of full, so a two-unit character
    // no longer fits.
    const QString oneShort = (QStringLiteral("#1") + QStringLiteral("+1").repeated(MaxSourceLength)).left(MaxSourceLength - 1);
    // A half character does not come back from UTF-8, the form the formula is kept in.
    auto whole = [](const QString &t) { return QString::fromUtf8(t.toUtf8()) == t; };
    // As a keyboard sends it: one key, both halves.
    auto typeEmoji = [&](QLineEdit *edit) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, emoji);
        QApplication::sendEvent(edit, &press);
    };
    // Typed and pasted into a field the user edits, one with the focus.
    MainForm->activateWindow();
    for (QLineEdit *edit :
         {Row<TEEEEingang>(RowInput)->Edit, Row<TEEEEingang>(RowOutput)->Edit, TGadget::CurveRows[0]->Edit}) {
        edit->setFocus();
        ASSERT_TRUE(PollUntil([edit] {
            QCoreApplication::processEvents();
            return edit->hasFocus();
        }));
        // With one unit free, the character is refused as a whole.
        edit->setText(oneShort);
        typeEmoji(edit);
        EXPECT_EQ(edit->text(), oneShort);
        // Pasted within the text: what fits goes in, up to the character that does not.
        edit->setText(oneShort.left(MaxSourceLength - 3));
        edit->setCursorPosition(2);
        // Three units short, "ab" takes two and leaves one, so the emoji and everything after it
        // stay out, and the cursor ends after "#1ab", at 4.
        edit->insert(QStringLiteral("ab") + emoji + QStringLiteral("cd"));
        EXPECT_EQ(edit->text(), QStringLiteral("#1ab") + oneShort.mid(2, MaxSourceLength - 5));
        EXPECT_TRUE(whole(edit->text()));
        EXPECT_EQ(edit->cursorPosition(), 4);
        // With two units free, the character fits exactly and is taken.
        edit->setText(oneShort.left(MaxSourceLength - 2));
        typeEmoji(edit);
        EXPECT_EQ(edit->text(), oneShort.left(MaxSourceLength - 2) + emoji);
    }
    QLineEdit *input = Row<TEEEEingang>(RowInput)->Edit;
    // Return then stores the text, unchanged, in Source.
    input->setText(oneShort);
    typeEmoji(input);
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(A->Source, oneShort.toStdString());
}
