/*
 * Sets up the shared state for the property editor tests. TGadget is a widget with one field and a
 * getter/setter pair for each kind of editor row, and a static BuildListing registers those pairs,
 * in a fixed order, into one static TEEListing and two sublisting pages. PropertyEditorTest builds
 * a main window and panel, starts the editor on the panel, gives it TAnsweringDialogs and then
 * builds the listing; the tests show A or B through that listing and drive the row widgets.
 * TGadgetRow positions must follow the Add order in BuildListing, and ForgetListing must clear the
 * static pointers whenever the editor has freed its listings.
 */
#pragma once
// A small instrument-like class with one property of every kind, its listing
// built the way every class builds its own, and a fixture with the properties
// panel on a main window and dialogs that answer from the test.

#include "uPropertyEditor.h"
#include "uFileLoader.h"
#include "uShape.h"
#include "uCurrentProject.h"

#include <QScrollArea>

#include <QLineEdit>
#include <algorithm>
#include <QTest>
#include <array>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class TGadget : public QWidget {
public:
    explicit TGadget(QWidget *parent = nullptr) : QWidget(parent) {}

    void GetDisabled(bool &b) { b = Disabled; }
    // DisabledWrites counts every call, so a test can tell that showing the object wrote nothing
    // back through this setter.
    void SetDisabled(bool &b) { Disabled = b; ++DisabledWrites; }
    void GetName(std::string &s) { s = Name; }
    // Keeps at most 8 characters: "ein sehr langer Name" is stored as "ein sehr", so a test can
    // tell what was typed from what was kept.
    void SetName(std::string &s) { Name = s.substr(0, 8); }
    void GetShown(bool &b) { b = Shown; }
    void SetShown(bool &b) { Shown = b; }
    void GetSource(std::string &s) { s = Source; }
    void SetSource(std::string &s) { Source = s; }
    void GetOut(std::string &s) { s = Out; }
    void SetOut(std::string &s) { Out = s; }
    void GetWidthV(int &v) { v = WidthV; }
    // Ignores values beyond the limit, as the instruments' position setters do.
    void SetWidthV(int &v) { if (v <= 9000) WidthV = v; }
    void GetLeftV(int &v) { v = LeftV; }
    void SetLeftV(int &v) { if (v <= 9000) LeftV = v; }
    void GetTopV(int &v) { v = TopV; }
    void SetTopV(int &v) { if (v <= 9000) TopV = v; }
    void GetGain(double &x) { x = Gain; }
    // A negative gain is stored as 0, so typing -1 leaves Gain at 0, and a test can check that the
    // row rereads the kept value.
    void SetGain(double &x) { Gain = x < 0 ? 0 : x; }
    void GetMin(double &x) { x = Min; }
    void SetMin(double &x) { Min = x; }
    void GetMax(double &x) { x = Max; }
    // Only the upper end of the range turns negatives into 0; SetMin stores any value.
    void SetMax(double &x) { Max = x < 0 ? 0 : x; }
    void GetColor(TColor &c) { c = Color; }
    void SetColor(TColor &c) { Color = c; }
    void GetFontV(TFont &f) { f = Font; }
    void SetFontV(TFont &f) { Font = f; }
    void GetMode(int &i) { i = Mode; }
    void SetMode(int &i) { Mode = i; }
    void GetFile(QString &s) { s = File; }
    void SetFile(QString &s) { File = s; }
    // These accessors serve all three curve rows, and Index() at the time of the call decides
    // which element they touch.
    void GetCurveSource(std::string &s) { s = Curves[Index()]; }
    void SetCurveSource(std::string &s) { Curves[Index()] = s; }
    void GetCurveColor(TColor &c) { c = CurveColors[Index()]; }
    void SetCurveColor(TColor &c) { CurveColors[Index()] = c; }
    void GetTableCaption(std::string &s) { s = TableCaption; }
    void GetXs(TDoubleArray &a) { a = Xs; }
    void GetYs(TDoubleArray &a) { a = Ys; }

    // Clamps the editor's shared TEEEintrag::CurrentIndex to 1..3 and subtracts one. For example,
    // 3 gives 2, and 0 or 7 give 0 and 2, so no index leaves the three-element arrays.
    static int Index() { return std::clamp(TEEEintrag::CurrentIndex, 1, 3) - 1; }

    bool Disabled = false;
    int DisabledWrites = 0;
    std::string Name = "G1";
    std::string TableCaption = "Tabelle";
    bool Shown = true;
    std::string Source = "#1";
    std::string Out = "#2";
    int WidthV = 6, LeftV = 10, TopV = 20;
    double Gain = 1.5, Min = 0, Max = 100;
    TColor Color = 0x00FF00;
    TFont Font{QFont(QStringLiteral("Sans"), 10), 0x0000FF};
    int Mode = 1;
    QString File = QStringLiteral("a.dat");
    std::array<std::string, 3> Curves{"#1", "#2", "#3"};
    std::array<TColor, 3> CurveColors{0x1, 0x2, 0x3};
    // Both start empty, and the value table shows that as its no-values row.
    TDoubleArray Xs, Ys;

    // The class's one listing and the rows its accessors show or hide.
    static TEEListing *Listing;
    // Created once and reused by later builds. The curve page is shared by all three curve rows,
    // and the table page by the main table row and the curve page's "Werte" row.
    static TEESubListing *CurvePage;
    static TEESubListing *TablePage;
    // Kept so that tests can click the button or swatch of a given curve row.
    static std::array<TEEEEingColSub *, 3> CurveRows;
    // Kept so that a test can hide this row and check that Arrange closes its gap.
    static TEEEIntFeld *WidthRow;
    static QString Caption; // the texts a language change renews

    // Adds the rows in the order TGadgetRow names them. A second call, while Listing and the pages
    // are still set, is expected to reuse the existing row objects and renew only their texts, so
    // the Add calls must keep their order from one build to the next.
    static void BuildListing()
    {
        // After EEDone the editor leaves Listing null, and a build then starts a new listing.
        TEEListing::Begin(Listing);
        // The title's check box is tied to Disabled and shows its inverse, so a disabled object
        // has an unchecked box.
        TEEETitelActive::Add(Caption, &TGadget::GetDisabled, &TGadget::SetDisabled);
        TEEELinie::Add();
        TEEEZeichenUAuswahl::Add(QStringLiteral("Name"), QStringLiteral("Zeigen"), &TGadget::GetName,
                                 &TGadget::SetName, &TGadget::GetShown, &TGadget::SetShown);
        TEEEEingang::Add(&TGadget::GetSource, &TGadget::SetSource);
        TEEEAusgang::Add(&TGadget::GetOut, &TGadget::SetOut);
        WidthRow = TEEEIntFeld::Add(QStringLiteral("Rahmenbreite"), &TGadget::GetWidthV, &TGadget::SetWidthV);
        TEEEIntPaar::Add(QStringLiteral("Position"), QStringLiteral("x"), QStringLiteral("y"),
                         &TGadget::GetLeftV, &TGadget::SetLeftV, &TGadget::GetTopV, &TGadget::SetTopV);
        TEEERealFeld::Add(QStringLiteral("Faktor"), &TGadget::GetGain, &TGadget::SetGain);
        TEEERealPaar::Add(QStringLiteral("Bereich"), QStringLiteral("min"), QStringLiteral("max"),
                          &TGadget::GetMin, &TGadget::SetMin, &TGadget::GetMax, &TGadget::SetMax);
        TEEEIntDoppel::Add(QStringLiteral("Links"), QStringLiteral("Oben"), &TGadget::GetLeftV,
                           &TGadget::SetLeftV, &TGadget::GetTopV, &TGadget::SetTopV);
        TEEEFarbe::Add(QStringLiteral("Farbe"), &TGadget::GetColor, &TGadget::SetColor);
        TEEEFont::Add(QStringLiteral("Schrift"), &TGadget::GetFontV, &TGadget::SetFontV);
        TEEEAuswahlFeld::Add(QStringLiteral("Sichtbar"), QStringLiteral("ja"), &TGadget::GetShown,
                             &TGadget::SetShown);
        // The item texts are derived from Caption, so a rebuild after Caption becomes "Device"
        // shows "DeviceA" as the first item.
        TEEEAuswahlbox::Add(QStringLiteral("Modus"), {Caption + "A", Caption + "B", Caption + "C"},
                            &TGadget::GetMode, &TGadget::SetMode);
        TEEEBildDatei::Add(QStringLiteral("Bild"), &TGadget::GetFile, &TGadget::SetFile);
        // 140 is the block's pixel height, which Arrange keeps when it places the next row.
        TEEEBeschreibung::Add(140, Caption + QStringLiteral(" Beschreibung"));
        // All three rows share one accessor pair. Indexed and SubIndex 1..3 tell them apart, and
        // in the sublisting test row 3 reads and writes Curves[2].
        for (int i = 0; i < 3; ++i) {
            CurveRows[i] = TEEEEingColSub::Add(QStringLiteral("Kurve %1").arg(i + 1), &TGadget::GetCurveSource,
                                               &TGadget::SetCurveSource, &TGadget::GetCurveColor,
                                               &TGadget::SetCurveColor);
            CurveRows[i]->Indexed = true;
            CurveRows[i]->SubIndex = i + 1;
        }
        // Kept so that its SubListing can be set once the table page exists.
        auto *tableOpener = TEEESubLister::Add(QStringLiteral("Tabelle"));

        // A later build reuses the page and its rows instead of creating new ones, so pointers
        // taken from the first build stay valid.
        if (CurvePage)
            TEEListing::Reuse(CurvePage);
        else
            CurvePage = new TEESubListing(Listing, Listing);
        for (auto *row : CurveRows)
            row->SubListing = CurvePage;
        TEESubListing::BeginBuild(CurvePage);
        TEEEIndexTitel::Add(QStringLiteral("Kurve "));
        TEEEEingang::Add(&TGadget::GetCurveSource, &TGadget::SetCurveSource);
        // The table page may not exist yet, so the "Werte" row starts without a page and is linked
        // further down.
        TEEESubLister::Add(QStringLiteral("Werte"))->SubListing = nullptr;
        TEESubListing::EndBuild(CurvePage);

        if (TablePage)
            TEEListing::Reuse(TablePage);
        else
            TablePage = new TEESubListing(Listing, CurvePage);
        tableOpener->SubListing = TablePage;
        // Entries[2] is the "Werte" row only because it is the third Add of this page's build;
        // changing that order breaks the cast.
        static_cast<TEEESubLister *>(CurvePage->Entries[2])->SubListing = TablePage;
        TEESubListing::BeginBuild(TablePage);
        TEEEArrayViewer::Add(&TGadget::GetTableCaption, &TGadget::GetXs, &TGadget::GetYs);
        TEESubListing::EndBuild(TablePage);

        // The listing stays hidden until the editor shows it for an object. Arrange then lays out
        // the rows.
        Listing->Area->hide();
        TPropertyEditor::Arrange();
    }
    // Clears every static pointer so that the next BuildListing creates everything anew, and
    // restores the Caption that the rebuild test changes. Without this, a build after EEDone would
    // reuse rows that have been freed.
    static void ForgetListing()
    {
        Listing = nullptr;
        CurvePage = TablePage = nullptr;
        CurveRows = {};
        WidthRow = nullptr;
        Caption = QStringLiteral("Gerät");
    }
};

// Answers the editor's dialogs with what the test queued; nothing queued is a cancel.
class TAnsweringDialogs : public TEEDialogs {
public:
    // Records the colour the dialog was opened with before it answers, so tests can check the
    // starting colour.
    bool ChooseColor(TColor &color) override
    {
        ShownColors.push_back(color);
        return Take(Colors, color);
    }
    bool ChooseFont(TFont &font) override { return Take(Fonts, font); }
    // Records the dialog object and its starting folder, so a test can check which shared dialog
    // was used and where it opened.
    bool ChooseFile(TEEFileDialog &dialog, QString &fileName) override
    {
        Opened.push_back(&dialog);
        OpenedIn.push_back(dialog.InitialDir);
        return Take(Files, fileName);
    }
    void Message(const QString &text) override { Messages << text; }
    // Every question is answered no.
    bool Confirm(const QString &text) override
    {
        Questions << text;
        return false;
    }

    std::deque<TColor> Colors;
    std::deque<TFont> Fonts;
    std::deque<QString> Files;
    std::vector<TColor> ShownColors;
    std::vector<TEEFileDialog *> Opened;
    QStringList OpenedIn;
    QStringList Messages;
    QStringList Questions;

private:
    // Moves the oldest queued answer into value. An empty queue returns false, which the editor
    // takes as a cancel, and value is left as it was.
    template <typename T>
    static bool Take(std::deque<T> &queue, T &value)
    {
        if (queue.empty())
            return false;
        value = queue.front();
        queue.pop_front();
        return true;
    }
};

class PropertyEditorTest : public ::testing::Test {
protected:
    // The window is 1200 wide and the panel starts at x 800; the docking test measures from these
    // numbers. ForgetListing runs before BuildListing, so each test builds fresh rows and does not
    // reuse pointers left over from the previous test's EEDone.
    void SetUp() override
    {
        MainForm = std::make_unique<QWidget>();
        MainForm->resize(1200, 800);
        Panel = new QWidget(MainForm.get());
        Panel->setGeometry(800, 0, EEPanelWidth, 800);
        TPropertyEditor::EEInit(Panel);
        TPropertyEditor::SetDialogs(&Dialogs);
        TPropertyEditor::Hide();
        Panel->hide();
        TGadget::ForgetListing();
        TGadget::BuildListing();
        MainForm->show();
        A = new TGadget(MainForm.get());
        B = new TGadget(MainForm.get());
        // B differs from A in name and width, so a test can tell which object the shared rows are
        // showing.
        B->Name = "Zweites";
        B->WidthV = 3;
    }
    // Detaches Dialogs before the editor stops, because Dialogs is destroyed with the fixture.
    // ForgetListing comes after EEDone, since EEDone frees the listings that the static pointers
    // refer to. Resetting MainForm deletes A, B and the panel, which are its children.
    void TearDown() override
    {
        TPropertyEditor::SetDialogs(nullptr);
        TPropertyEditor::EEDone();
        TCurrentProject::Reset();
        TGadget::ForgetListing();
        MainForm.reset();
    }

    // Casts a main-listing row, taken by position, to its row type. A wrong type is reported as a
    // failure and gives nullptr, and a position past the end throws from at().
    template <class R>
    R *Row(int index) const
    {
        auto *row = dynamic_cast<R *>(TGadget::Listing->Entries.at(index));
        EXPECT_NE(row, nullptr) << "row " << index;
        return row;
    }
    // Types into an edit and confirms with Enter, as a user would.
    static void Type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        // Selecting everything and deleting it clears the old text, so the keys replace it instead
        // of being inserted into it.
        edit->selectAll();
        edit->del();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    std::unique_ptr<QWidget> MainForm;
    QWidget *Panel = nullptr;
    TAnsweringDialogs Dialogs;
    TGadget *A = nullptr;
    TGadget *B = nullptr;
};

// Row positions in the gadget's listing.
enum TGadgetRow {
    // Must match the order of the Add calls in BuildListing. RowTable is 19, so a full build has
    // 20 rows.
    RowTitle, RowLine, RowName, RowInput, RowOutput, RowWidth, RowPos, RowGain, RowRange,
    RowLeftTop, RowColor, RowFont, RowVisible, RowMode, RowPicture, RowText, RowCurve1,
    RowCurve2, RowCurve3, RowTable
};
