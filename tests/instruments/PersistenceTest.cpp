// Save sets, copies, property listings and the add menu of the instruments.

#include "InstrumentFixture.h"
#include "ListingFixture.h"
#include "SaveSetHelpers.h"
#include "uFileLoader.h"
#include "uPMAnalogDisp.h"
#include "uPMBargraph.h"
#include "uPMButton.h"
#include "uPMClock.h"
#include "uPMInOut.h"
#include "uPMNumericDisp.h"
#include "uPMNumericOut.h"
#include "uPMStringSend.h"
#include "uPMSwitch.h"
#include "uSwitch.h"
#include "uLangStrings.h"
#include "uPoReader.h"
#include "uPropertyEditor.h"
#include "uSheetBckgnd.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <sstream>

// Fixture for the save, load and copy tests: every test starts with the load sets built, because
// SavedText, LoadedCopy and LoadProject all read or write through them.
class Persistence : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        // Built after the base setup, so the load sets exist before any test creates, saves or
        // loads an instrument.
        TPMElement::BuildAllLoadSets();
    }
    // Reads project text as the project reader does; the instruments it made.
    std::vector<TPMElement *> LoadProject(const std::string &project)
    {
        // Instruments already on the sheet before the read are counted here, so the returned list
        // holds only what this read appended, even when the test created instruments beforehand.
        const std::size_t before = ActiveSheet->ElementList.size();
        TFLLines lines;
        lines.SetText(project);
        // The flag is raised only around the read and lowered right after, so it does not stay in
        // force for the rest of the test.
        ProjectLoading = true;
        TFileLoad::LoadLines(lines, nullptr);
        ProjectLoading = false;
        // The instruments the read appended, in the order the project names them. One block can
        // yield more than one instrument: the forwarder test gets two, the forwarder and its
        // output.
        return {ActiveSheet->ElementList.begin() + std::ptrdiff_t(before), ActiveSheet->ElementList.end()};
    }
};

TEST_F(Persistence, SetsWriteTheirKeysInOrder)
{
    using TKeys = std::vector<std::string>;
    TPMElement *display = TPMNumericDisp::ElemCreate();
    TPMElement *button = TPMButton::ElemCreate();
    TPMElement *forwarder = TPMInOut::ElemCreate();
    // Each prefix length is its header plus the newline: "PMNUMERICDISP" has 13 signs, so 14;
    // "PMBUTTON" gives 9 and "PMINOUT" gives 8.
    EXPECT_EQ(SavedText(display).substr(0, 14), "PMNUMERICDISP\n");
    EXPECT_EQ(SavedKeys(display),
              (TKeys{"disabled", "denom", "source", "unit", "position", "size", "showName", "showSource",
                     "showUnit", "decimal", "fixedDecimal", "font", "bckGndColor", "frameColor", "framewidth"}));
    EXPECT_EQ(SavedText(button).substr(0, 9), "PMBUTTON\n");
    EXPECT_EQ(SavedKeys(button), (TKeys{"disabled", "denom", "source", "showDenom", "showSource", "position",
                                        "size", "mode", "font", "frameColor", "framewidth", "showAnim"}));
    EXPECT_EQ(SavedText(forwarder).substr(0, 8), "PMINOUT\n");
    EXPECT_EQ(SavedKeys(forwarder), (TKeys{"disabled", "denom", "inSource", "outSource", "showDenom",
                                           "position", "size", "hideInRun", "showAnim"}));
    // Default values as written: names quoted, the mode by its word, the size as an x and y pair.
    EXPECT_NE(SavedText(button).find("\ndenom \"Taster\"\n"), std::string::npos);
    EXPECT_NE(SavedText(button).find("\nmode standard\n"), std::string::npos);
    EXPECT_NE(SavedText(forwarder).find("\ndenom \"E/A-Kanal\"\n"), std::string::npos);
    EXPECT_NE(SavedText(display).find("\nsize x=200 y=40\n"), std::string::npos);
}

TEST_F(Persistence, ButtonWritesOnlyItsOwnModesValue)
{
    struct TCase {
        int mode;
        std::string line;
        bool hasText, hasNumber;
    };
    TPMButton *b = TPMButton::ElemCreate();
    // The same button steps through the four modes, so each save must carry only the value key of
    // the current mode. The search for "\nfreeNumber" needs the key at a line start, so the line
    // "mode freeNumber" does not count as the key.
    for (const TCase &c : {TCase{0, "mode standard", false, false}, TCase{1, "mode doubleNotify", false, false},
                           TCase{2, "mode freeText", true, false}, TCase{3, "mode freeNumber", false, true}}) {
        int mode = c.mode;
        b->SetMode(mode);
        const std::string text = SavedText(b);
        EXPECT_NE(text.find("\n" + c.line + "\n"), std::string::npos) << c.mode;
        EXPECT_EQ(text.find("\nfreeNumber") != std::string::npos, c.hasNumber) << c.mode;
        EXPECT_EQ(text.find("\nfreeText") != std::string::npos, c.hasText) << c.mode;
    }
}

TEST_F(Persistence, ReadBackAndCopiesKeepEverySavedValue)
{
    auto *d = TPMNumericDisp::ElemCreate();
    std::string name = "Temp", source = "#5+1", unit = "V";
    int decimal = 3, x = 40, y = 50;
    bool on = true;
    // Every value is set away from its default, so a copy that dropped one would differ from the
    // original.
    d->SetDenom(name);
    d->SetSource(source);
    d->SetUnit(unit);
    d->SetDecimal(decimal);
    d->SetShowUnit(on);
    d->SetShowName(on);
    d->SetPosX(x);
    d->SetPosY(y);

    auto *b = TPMButton::ElemCreate();
    // The free text holds ';' and '#', the signs that frame a sent value, so the save and the read
    // back must carry them unaltered.
    std::string text = "a;b#c";
    int mode = TPMButton::ModeFreeText;
    b->SetMode(mode);
    b->SetFreeText(text);
    b->SetShowSource(on);

    auto *f = TPMInOut::ElemCreate();
    std::string out = "#5";
    bool off = false;
    f->SetSource(source);
    f->SetOutSource(out);
    f->SetShowDenom(off);
    f->SetShowAnim(on);

    for (TPMElement *e : std::vector<TPMElement *>{d, b, f})
        ExpectCopiesKeepEverySavedValue(e);
    auto *loadedForwarder = static_cast<TPMInOut *>(LoadedCopy(f));
    // The loaded forwarder keeps a height of 40 and shows its output formula on its output label.
    EXPECT_EQ(loadedForwarder->height(), 40);
    EXPECT_EQ(loadedForwarder->OutLabel->text(), "#5");
}

// A project file can carry any number: drawing settings that would make a paint
// run for seconds or exhaust memory are clamped as they are read.
TEST_F(Persistence, HugeDrawingSettingsFromAProjectAreClamped)
{
    // Two blocks in one project; every number lies far beyond what the instruments accept.
    const std::string project = "PMANALOGDISP\n"
                                "spacing 2000000\n"
                                "subspacing 100000000\n"
                                "thickness 100000000\n"
                                "subThickness 100000000\n"
                                "PMBarGraph\n"
                                "stepQty 1000000000\n"
                                "stepClearance 10000000\n"
                                "clearance x=-10000000 y=10000000\n";
    TPMAnalogDisp *display = nullptr;
    TPMBargraph *bar = nullptr;
    for (TPMElement *e : LoadProject(project)) {
        // Only the first display and the first bar graph found are kept; any other instrument the
        // read made is ignored.
        display = display ? display : dynamic_cast<TPMAnalogDisp *>(e);
        bar = bar ? bar : dynamic_cast<TPMBargraph *>(e);
    }
    ASSERT_TRUE(display && bar);
    // Spacing read as 2000000 is held at 100, and the scale label count of 101 follows the held
    // value, not the one read.
    EXPECT_EQ(display->Graph->Spacing, 100);
    EXPECT_EQ(display->ScaleLabels.size(), 101u);
    EXPECT_EQ(display->Graph->Subspacing, 100);
    EXPECT_EQ(display->Graph->Thickness, 50);
    EXPECT_EQ(display->Graph->SubThickness, 50);
    EXPECT_EQ(bar->Graph->StepQty, 1000);
    EXPECT_EQ(bar->Graph->StepClearance, 1000);
    // Clearance is held to 0..1000 in both directions: -10000000 becomes 0 and 10000000 becomes
    // 1000.
    EXPECT_EQ(bar->Graph->ClearanceX, 0);
    EXPECT_EQ(bar->Graph->ClearanceY, 1000);
    // Both paint at these settings.
    EXPECT_FALSE(display->grab().isNull());
    EXPECT_FALSE(bar->grab().isNull());
}

// Typed into the editor, the same numbers are clamped by the setters, and the
// rows show at once what the instrument kept instead of what was typed.
TEST_F(Listings, HugeDrawingSettingsTypedInTheEditorShowClamped)
{
    struct TCase {
        TPMElement *instrument;
        QString caption, typed, shown;
        int edit;
    };
    // The last field picks which of the row's line edits is typed into: 1 for the first, 2 for the
    // second of the clearance pair.
    const TCase cases[] = {
        {TPMAnalogDisp::ElemCreate(), upmanalogdisp::sanaspacing.Text(), "2000000", "100", 1},
        {TPMBargraph::ElemCreate(), upmbargraph::sbarframeclear.Text(), "-10000000", "0", 1},
        {TPMBargraph::ElemCreate(), upmbargraph::sbarframeclear.Text(), "10000000", "1000", 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ShowListing(c.instrument);
        QLineEdit *edit = nullptr;
        for (TEEEintrag *row : c.instrument->GetListing()->Entries) {
            const auto labels = row->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
            const bool named = std::any_of(labels.begin(), labels.end(),
                                           [&](const QLabel *l) { return FullText(l) == c.caption; });
            // Only the first row whose caption matches is used. QList::value gives a null pointer
            // when the row has fewer edits, which the assertion below then catches.
            if (named && !edit)
                edit = row->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly).value(c.edit - 1);
        }
        ASSERT_NE(edit, nullptr);
        edit->setText(c.typed);
        // Emitted by hand as a finished edit would be, so the row's setter runs and writes back
        // the value the instrument kept.
        emit edit->editingFinished();
        EXPECT_EQ(edit->text(), c.shown);
    }
    TPropertyEditor::Hide();
}

// A frame width from a project is held to 0..1000 pixels, so neither a huge
// nor a negative one reaches the paint; the instruments still paint.
TEST_F(Persistence, FrameWidthFromAProjectIsHeldToItsRange)
{
    const std::string project = "PMNUMERICDISP\n"
                                "framewidth 2000000000\n"
                                "PMBUTTON\n"
                                "framewidth -5\n"
                                "PMSWITCH\n"
                                "framewidth 1000\n";
    const std::vector<TPMElement *> loaded = LoadProject(project);
    ASSERT_EQ(loaded.size(), 3u);
    // 2000000000 becomes 1000, -5 becomes 0, and 1000 stays, so the upper bound itself is allowed.
    const int expected[] = {1000, 0, 1000};
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        TPMElement *e = loaded[i];
        SCOPED_TRACE(e->GetTypeName());
        EXPECT_EQ(e->FrameWidth(), expected[i]);
        // The frame's pen gets the held width too, not the width read.
        EXPECT_EQ(e->Frame()->PenWidth(), expected[i]);
        EXPECT_FALSE(e->grab().isNull());
    }
}

// A formula in a project file longer than the editor takes is kept cut and
// marked: the forwarder sends nothing, its frame shows the failed compile, and
// the formula stays so through a save and a load. Kept as cut, "#1+0+...+1234567"
// (260 signs) would forward #1F0 as #2F12.
TEST_F(Persistence, AFormulaTooLongFromAProjectIsNotCompiledToAShorterOne)
{
    std::string formula = "#1";
    for (int i = 0; i < 125; ++i)
        formula += "+0";
    formula += "+1234567";
    // "#1" is 2 signs, 125 times "+0" adds 250 and "+1234567" adds 8, giving 260.
    ASSERT_EQ(formula.size(), 260u);
    const std::vector<TPMElement *> loaded =
        LoadProject("PMINOUT\ninSource \"" + formula + "\"\noutSource \"#2\"\n");
    ASSERT_EQ(loaded.size(), 2u); // the forwarder and its output
    auto *forwarder = dynamic_cast<TPMInOut *>(loaded.front());
    ASSERT_NE(forwarder, nullptr);
    const std::string kept = forwarder->GetSourceText();
    // Kept as the first 254 signs followed by the cut mark, so the text read is not silently
    // shortened into a different formula.
    EXPECT_EQ(kept, formula.substr(0, 254) + SourceCutMark);
    auto *copy = static_cast<TPMInOut *>(LoadedCopy(forwarder));
    ASSERT_NE(copy, nullptr);
    // The copy goes through a save and a load, and it keeps the cut text and its mark unchanged.
    EXPECT_EQ(copy->GetSourceText(), kept);
    CompileAll();
    for (TPMInOut *f : {forwarder, copy}) {
        EXPECT_FALSE(f->SourceOK);
        EXPECT_EQ(f->CompileColor(), CompileColorFailed);
    }
    TFakePort *port = Connect();
    // A value received for #1 must produce no frame at all; waiting for zero frames checks that
    // nothing was forwarded.
    Receive("#1F0;");
    EXPECT_EQ(DrainedFrames(port, 0), std::vector<std::string>{});
    EndRun();
}

TEST_F(Persistence, AddMenuCreatesByClassName)
{
    for (const char *name : {"TPMNumericDisp", "TPMButton", "TPMInOut", "TPMStringSend", "TPMNumericOut",
                             "TPMSwitch", "TPMClock", "TPMLUT", "TPMFileRec", "TPMTimeChart", "TPMXYChart"}) {
        TPMElement *e = TPMElement::CreateByClassName(name);
        ASSERT_NE(e, nullptr) << name;
        // The created instrument's type name, prefixed with "T", must be the class name asked for.
        // An unknown name yields a null pointer rather than some default instrument.
        EXPECT_EQ("T" + e->GetTypeName(), name);
        EXPECT_EQ(e->Sheet(), ActiveSheet.data());
        EXPECT_NE(e->PMFileLoadSet, nullptr);
    }
    EXPECT_EQ(TPMElement::CreateByClassName("TPMNothing"), nullptr);
}

TEST_F(Listings, EachClassHasItsRows)
{
    EXPECT_EQ(TPMNumericDisp::Listing->Entries.size(), 19u);
    EXPECT_EQ(TPMButton::Listing->Entries.size(), 20u);
    EXPECT_EQ(TPMInOut::Listing->Entries.size(), 14u);
    auto *f = TPMInOut::ElemCreate();
    EXPECT_EQ(f->GetListing(), TPMInOut::Listing);
    // Row 7 of the forwarder listing is an integer pair whose second field cannot be edited.
    auto *size = dynamic_cast<TEEEIntPaar *>(TPMInOut::Listing->Entries[7]);
    ASSERT_NE(size, nullptr);
    EXPECT_FALSE(size->Edit2->isEnabled());
    // Rebuilding after a language change keeps the rows.
    TPMElement::BuildAllListings();
    // The rebuild must not add rows to the listing or drop any.
    EXPECT_EQ(TPMButton::Listing->Entries.size(), 20u);
}

TEST_F(Listings, ButtonShowsTheRowOfItsMode)
{
    auto *b = TPMButton::ElemCreate();
    // Rows 9 and 10 are the button's free text and free number rows. Their visibility is checked
    // after Show, which applies the current mode to the listing.
    QWidget *textRow = TPMButton::Listing->Entries[9];
    QWidget *numberRow = TPMButton::Listing->Entries[10];
    for (auto [mode, text, number] : {std::tuple{0, false, false}, {2, true, false}, {3, false, true}}) {
        int m = mode;
        b->SetMode(m);
        TPropertyEditor::Show(b->GetListing(), b);
        EXPECT_EQ(!textRow->isHidden(), text) << mode;
        EXPECT_EQ(!numberRow->isHidden(), number) << mode;
    }
    TPropertyEditor::Hide();
}

namespace {

// Every text a listing's rows show: captions, check-box texts, choice items, descriptions.
QStringList RowTexts(const TEEListing *listing)
{
    // findChildren searches all descendants, so the texts of widgets nested inside a row are
    // gathered too.
    QStringList texts;
    for (const TEEEintrag *row : listing->Entries) {
        for (const QLabel *l : row->findChildren<QLabel *>())
            texts << l->text();
        for (const QAbstractButton *b : row->findChildren<QAbstractButton *>())
            texts << b->text();
        for (const QComboBox *c : row->findChildren<QComboBox *>())
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
        for (const QPlainTextEdit *m : row->findChildren<QPlainTextEdit *>())
            texts << m->toPlainText();
    }
    return texts;
}

void ApplyLanguage(const QString &code)
{
    TPoFile po;
    // An ASSERT inside this helper ends only the helper, so a missing language file leaves the
    // test running with unchanged texts.
    ASSERT_TRUE(po.Load(QStringLiteral(":/lang/Pelmora.") + code));
    // Defaults come back before the translation, so a text the file lacks shows its German default
    // rather than the language applied earlier.
    TResStrings::RestoreDefaults();
    TResStrings::Translate(po.Translations());
}

} // namespace

// A language change rebuilds the listings in place: the same rows, every
// caption, item and description of the instruments and the sheet background
// in the new language, and back in German afterwards.
TEST_F(Listings, RebuildAfterALanguageChangeShowsEveryTextInTheNewLanguage)
{
    // The background listing is built and rebuilt on its own, beside BuildAllListings.
    TSheetBckgnd::BuildListing();
    const std::vector<TEEListing *> listings = {TPMNumericDisp::Listing, TPMButton::Listing, TPMInOut::Listing,
                                                TSheetBckgnd::BckgndListing};
    // The row pointers are kept so each pass can check that the rebuild reused the same row
    // objects.
    std::vector<std::vector<TEEEintrag *>> rowsBefore;
    for (TEEListing *l : listings)
        rowsBefore.push_back(l->Entries);
    // The listing texts of these units; the forwarder's default name is no caption.
    const QStringList units = {"upmnumericdisp.", "upmbutton.", "upminout.", "usheetbckgnd."};
    // Collects the resource strings whose keys belong to the four units, leaving out the
    // forwarder's default name.
    auto listingTexts = [&] {
        std::vector<const TResString *> used;
        for (const TResString *s : TResStrings::All()) {
            const QString key = QString::fromLatin1(s->Key());
            if (key != "upminout.siodenom" && std::any_of(units.begin(), units.end(),
                                                          [&](const QString &u) { return key.startsWith(u); }))
                used.push_back(s);
        }
        return used;
    };
    ASSERT_EQ(listingTexts().size(), 26u);

    // German comes last, so the final pass also checks that everything is back in German.
    for (const QString &code : {QStringLiteral("en"), QStringLiteral("zh"), QStringLiteral("de")}) {
        ApplyLanguage(code);
        TPMElement::BuildAllListings();
        TSheetBckgnd::BuildListing();
        QStringList shown;
        for (std::size_t i = 0; i < listings.size(); ++i) {
            EXPECT_EQ(listings[i]->Entries, rowsBefore[i]) << code.toStdString();
            shown << RowTexts(listings[i]);
        }
        // A description shows a carriage return as the line break it stands for.
        auto asShown = [](QString t) { return t.replace(u'\r', u'\n'); };
        for (const TResString *s : listingTexts()) {
            EXPECT_TRUE(shown.contains(asShown(s->Text()))) << code.toStdString() << ": " << s->Key();
            // Where the translation differs from German, the German text must be gone from the
            // rows. This catches rows that kept their old text; in the German pass the check is
            // skipped.
            if (s->Text() != s->German()) {
                EXPECT_FALSE(shown.contains(asShown(s->German()))) << code.toStdString() << ": " << s->Key();
            }
        }
        // Shared captions from the controls unit, such as name, size and frame colour, must follow
        // the language too.
        for (const TResString *s : {&upmcontrols::spmname, &upmcontrols::spmsize, &upmcontrols::spmframecol})
            EXPECT_TRUE(shown.contains(s->Text())) << code.toStdString() << ": " << s->Key();
    }
    TResStrings::RestoreDefaults();
    TSheetBckgnd::BckgndListing = nullptr; // freed with the other listings
    TSheetBckgnd::SizeEntry = nullptr;
}

// Names that new instruments get come from the language in force at their creation.
TEST_F(Listings, NewInstrumentsTakeTheirDefaultNameInTheLanguageInForce)
{
    ApplyLanguage(QStringLiteral("en"));
    auto *button = TPMButton::ElemCreate();
    auto *forwarder = TPMInOut::ElemCreate();
    // Defaults come back before the checks, so the English names prove the name was fixed when the
    // instrument was created.
    TResStrings::RestoreDefaults();
    EXPECT_EQ(button->GetDenomText(), "Push button");
    EXPECT_EQ(forwarder->GetDenomText(), "I/O channel");
    EXPECT_EQ(TPMButton::ElemCreate()->GetDenomText(), "Taster");
    EXPECT_EQ(TPMInOut::ElemCreate()->GetDenomText(), "E/A-Kanal");
}

// Rows that classes keep for later (mode rows, size rows) go with their
// listings; a setter afterwards must find them gone, not freed.
TEST_F(Listings, KeptRowsAreForgottenWhenTheListingsAreFreed)
{
    TSheetBckgnd::BuildListing();
    // Frees the listings; the background's size row is held by a guarded pointer, which must now
    // read as null.
    TPropertyEditor::EEDone();
    EXPECT_TRUE(TSheetBckgnd::SizeEntry.isNull());
    TSheetBckgnd::BckgndListing = nullptr;
    int mode = TPMButton::ModeFreeText;
    // Setting the mode touches the mode rows the button class keeps; this must find them gone
    // instead of using freed rows.
    TPMButton::ElemCreate()->SetMode(mode);
    TPMInOut *f = TPMInOut::ElemCreate();
    // Pretending the forwarder is shown makes SetShowDenom take the path that updates its rows.
    TPropertyEditor::CurrentElement = f; // as if it were still shown
    bool show = false;
    f->SetShowDenom(show);
    TPropertyEditor::CurrentElement = nullptr;
    int picMode = PicOrig;
    // The background's picture mode setter also runs with its listing freed; the test passes if
    // none of these calls uses a freed row.
    ActiveSheet->Bckgnd->SetPicMode(picMode);
}

// The senders' listings: their rows, the rows their state shows, an indexed
// caption row writing the caption of its own switch, and their texts after a
// language change.
TEST_F(Listings, SendersShowTheRowsTheirStateNeeds)
{
    EXPECT_EQ(TPMStringSend::Listing->Entries.size(), 18u);
    EXPECT_EQ(TPMNumericOut::Listing->Entries.size(), 19u);
    EXPECT_EQ(TPMSwitch::Listing->Entries.size(), 32u);
    EXPECT_EQ(TPMClock::Listing->Entries.size(), 20u);

    auto *bar = TPMSwitch::ElemCreate();
    int qty = 4;
    bar->SetSwitchQty(qty);
    TPropertyEditor::Show(bar->GetListing(), bar);
    // Rows 12 onward are one caption row per switch, and only the first four are shown for a
    // quantity of 4.
    for (int i = 0; i < TPMSwitch::MaxSwitches; ++i)
        EXPECT_EQ(!TPMSwitch::Listing->Entries[std::size_t(12 + i)]->isHidden(), i < 4) << i;
    // Row 15 is 12 + 3, the caption row of switch 3, and its caption carries that index.
    auto *row3 = dynamic_cast<TEEEZeichenfeld *>(TPMSwitch::Listing->Entries[15]);
    ASSERT_NE(row3, nullptr);
    EXPECT_EQ(row3->CaptionLabel->text(), "Beschriftung (=3)");
    row3->Edit->setText("Auto");
    emit row3->Edit->editingFinished();
    EXPECT_EQ(bar->Switches[3]->Caption(), "Auto");
    // The edit reached switch 3 only; switch 0 keeps its own caption.
    EXPECT_EQ(bar->Switches[0]->Caption(), "Aus");

    auto *clock = TPMClock::ElemCreate();
    TPropertyEditor::Show(clock->GetListing(), clock);
    QWidget *decimalRow = TPMClock::Listing->Entries[12];
    // The clock's decimal row stays hidden until the value is shown, and row 13 appears along with
    // it.
    EXPECT_TRUE(decimalRow->isHidden());
    bool on = true;
    clock->SetShowValue(on);
    EXPECT_FALSE(decimalRow->isHidden());
    EXPECT_FALSE(TPMClock::Listing->Entries[13]->isHidden());
    auto *size = dynamic_cast<TEEEIntPaar *>(TPMClock::Listing->Entries[7]);
    ASSERT_NE(size, nullptr);
    EXPECT_FALSE(size->Edit2->isEnabled());
    TPropertyEditor::Hide();

    // The English texts of all four sender listings must appear after a rebuild.
    ApplyLanguage(QStringLiteral("en"));
    TPMElement::BuildAllListings();
    QStringList shown;
    for (TEEListing *l : {TPMStringSend::Listing, TPMNumericOut::Listing, TPMSwitch::Listing, TPMClock::Listing})
        shown << RowTexts(l);
    for (const char *text : {"Text output", "Text field colour", "Numeric output", "Integers only", "Switch bar",
                             "DIP switch", "Caption (=9)", "Clocked output", "Interval in seconds", "hide"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    // German is restored and the listings are rebuilt, so later tests find German rows.
    TResStrings::RestoreDefaults();
    TPMElement::BuildAllListings();
}
