// The look-up table: reading and checking its file, the function it becomes
// in formulas, and its save set and listing.

#include "PipeRescue.h"
#include "ProjectFolderFixture.h"
#include "SaveSetHelpers.h"
#include "uFileLoader.h"
#include "uLineFile.h"
#include "uMemFunctions.h"
#include "uPMLUT.h"
#include "uPMNumericDisp.h"
#include "uPropertyEditor.h"

#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <sys/stat.h>

using TLutPoints = std::vector<double>;

namespace {

// What a table file that does not open says: that, and under it why.
QString NotOpened(int error)
{
    return QStringLiteral("Fehler beim Öffnen der Datei.\n") +
           (error == 0 ? ulinefile::slinefilenotregular.Text() : qt_error_string(error));
}

} // namespace

class LookUpTable : public ProjectFolderTest {
protected:
    void WriteTable(const std::string &name, const std::string &text)
    {
        std::ofstream(InFolder(name), std::ios::binary) << text;
    }
    // A table named name on file in the project folder.
    TPMLUT *NewTable(const std::string &name, const std::string &text, bool interpolate = false)
    {
        WriteTable(name + ".txt", text);
        TPMLUT *t = TPMLUT::ElemCreate();
        std::string denom = name, file = name + ".txt";
        t->SetDenom(denom);
        t->SetFileName(file);
        t->SetInterpolate(interpolate);
        return t;
    }
    // What a display computing formula shows after x arrives on channel 3.
    double Computed(const std::string &formula, double x)
    {
        TPMNumericDisp *d = TPMNumericDisp::ElemCreate();
        std::string f = formula;
        d->SetSource(f);
        CompileAll();
        EXPECT_TRUE(d->SourceOK) << formula;
        Receive("#3F" + FloatToStr(x) + ";");
        const double result = d->GetValue();
        delete d;
        return result;
    }

};

TEST_F(LookUpTable, NewTableDefaults)
{
    TPMLUT *t = TPMLUT::ElemCreate();
    EXPECT_EQ(t->ElementType, 18);
    EXPECT_EQ(t->GetTypeName(), "PMLUT");
    EXPECT_EQ(t->IOMode, IOModeNone);
    EXPECT_EQ(t->size(), QSize(160, 40));
    EXPECT_EQ(t->FrameWidth(), 4);
    EXPECT_EQ(t->GetDenomText(), "LUT");
    EXPECT_EQ(t->NameLabel->text(), "LUT");
    EXPECT_FALSE(t->Icon->pixmap().isNull());
    EXPECT_FALSE(t->CyclicRefresh);
    EXPECT_FALSE(t->LUTLoaded);
}

// Reading stops at the first empty line; a line without a second column or
// with a text that is no number fails the whole table.
TEST_F(LookUpTable, FileIsReadAndCheckedLineByLine)
{
    struct TCase {
        std::string name, text;
        bool loaded;
        QString error;
        TLutPoints x, y;
    };
    const TCase cases[] = {
        {"t.txt", "0 1,5\n10 3,0\n20 7\n", true, "Anforderungen erfüllt.", {0, 10, 20}, {1.5, 3, 7}},
        {"t.txt", "-1.5e1\t2\r\n0 -3E-1\r\n", true, "Anforderungen erfüllt.", {-15, 0}, {2, -0.3}},
        {"t.txt", "1 1\n2 2\n\n3 x\n", true, "Anforderungen erfüllt.", {1, 2}, {1, 2}},
        {"t.txt", "1 1\n5\n7 7\n", false, "Fehler beim Laden der Datei", {}, {}},
        {"t.txt", "1 1\n2 zwei\n", false, "Fehler beim Laden der Datei", {}, {}},
        {"t.txt", "", false, "Fehler beim Laden der Datei", {}, {}},
        {"t.txt", "\n1 1\n", false, "Fehler beim Laden der Datei", {}, {}},
        {"t.txt", "1 1\n3 3\n2 2\n", false, "Fehler: Indexwerte müssen aufsteigend sein.", {1, 3, 2}, {1, 3, 2}},
        {"t.txt", "1 1\n1 2\n", false, "Fehler: Indexwerte müssen aufsteigend sein.", {1, 1}, {1, 2}},
        {"missing.txt", "", false, NotOpened(ENOENT), {}, {}},
        {"OUTSIDE", "", false, NotOpened(ENOENT), {}, {}},
        {"  \t", "", false, "Keine Datei angegeben!", {}, {}},
    };
    // A table one folder up, which a relative name may not reach.
    const std::string outside = "../" + QFileInfo(Dir.path()).fileName().toStdString() + ".txt";
    std::ofstream(InFolder(outside)) << "1 1\n";
    TPMLUT *t = TPMLUT::ElemCreate();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name + ": " + c.text);
        WriteTable("t.txt", c.text);
        std::string name = c.name == "OUTSIDE" ? outside : c.name;
        t->SetFileName(name);
        t->ErrorText = TReason::Own(QStringLiteral("stale"));
        EXPECT_EQ(t->PrepareLUT(), c.loaded);
        EXPECT_EQ(t->LUTLoaded, c.loaded);
        EXPECT_EQ(t->ErrorText.Text(), c.error);
        EXPECT_EQ(t->XValues, c.x);
        EXPECT_EQ(t->YValues, c.y);
    }
    std::remove(InFolder(outside).c_str());
}

// A table file that cannot be used shows its name in the error colour, and
// where the pointer rests on it, why: one that cannot be opened at once, one
// that is no table when it is read (at a compile or in the value viewer). A
// name that works again shows normally, without a tooltip.
TEST_F(LookUpTable, AFileThatCannotBeUsedShowsItsNameInTheErrorColourAndWhy)
{
    WriteTable("good.txt", "1 1\n2 2\n");
    WriteTable("bad.txt", "1 eins\n");
    TPMLUT *t = TPMLUT::ElemCreate();
    const TColor normal = TextColor(t->NameLabel);
    auto failedShown = [t, normal] {
        const TColor shown = TextColor(t->FileLabel);
        EXPECT_TRUE(shown == normal || shown == FailedFileColor) << shown;
        return shown == FailedFileColor;
    };
    auto tip = [t](const QString &why) { return why.isEmpty() ? why : FullText(t->FileLabel) + u'\n' + why; };
    const QString notRead = QStringLiteral("Fehler beim Laden der Datei");
    struct TCase {
        std::string name;
        QString atOnce, afterCompile; // why it failed; empty: it did not
    };
    const TCase cases[] = {
        {"good.txt", {}, {}},
        {"missing.txt", NotOpened(ENOENT), NotOpened(ENOENT)},
        {"bad.txt", {}, notRead},
        {"good.txt", {}, {}},
        {"../above.txt", NotOpened(ENOENT), NotOpened(ENOENT)},
        {"", {}, {}}, // no name is no file that failed
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        t->SetFileName(name);
        EXPECT_EQ(failedShown(), !c.atOnce.isEmpty());
        EXPECT_EQ(t->FileLabel->toolTip(), tip(c.atOnce));
        t->PrepareLUT();
        EXPECT_EQ(failedShown(), !c.afterCompile.isEmpty());
        EXPECT_EQ(t->FileLabel->toolTip(), tip(c.afterCompile));
    }
    std::string name = "bad.txt", caption;
    t->SetFileName(name);
    t->ReloadForView(caption);
    EXPECT_TRUE(failedShown()) << "the value viewer reads the file too";
}

// A file larger than any table is refused without being read whole; a name
// that is no regular file, such as /dev/zero, which would be read without
// end, or a pipe, whose opening would wait for a writer, is a file that
// cannot be opened.
TEST_F(LookUpTable, FilesLargerThanATableAndPipesAreRefused)
{
    // Lines of 16 bytes, ascending, up to the limit exactly.
    std::string atLimit;
    char line[32];
    for (int i = 0; std::int64_t(atLimit.size()) < TPMLUT::MaxFileBytes; ++i) {
        std::snprintf(line, sizeof line, "%07d %07d\n", i, i);
        atLimit += line;
    }
    ASSERT_EQ(std::int64_t(atLimit.size()), TPMLUT::MaxFileBytes);
    struct TCase {
        std::string name, text;
        bool loaded;
        QString error;
    };
    const TCase cases[] = {
        {"t.txt", atLimit, true, "Anforderungen erfüllt."},
        {"t.txt", atLimit + "9999999 1\n", false, "Fehler beim Laden der Datei"},
        {"/dev/zero", "", false, NotOpened(0)},
        {"pipe", "", false, NotOpened(0)},
        {"t.txt", "0 0\n1 1\n", true, "Anforderungen erfüllt."},
    };
    ASSERT_EQ(mkfifo(InFolder("pipe").c_str(), 0600), 0);
    TPMLUT *t = TPMLUT::ElemCreate();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.text.size()));
        WriteTable("t.txt", c.text);
        std::string name = c.name;
        t->SetFileName(name);
        bool loaded = !c.loaded;
        EXPECT_TRUE(ReturnsWithoutPeer(InFolder("pipe"), [&] { loaded = t->PrepareLUT(); }));
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_EQ(t->ErrorText.Text(), c.error);
    }
}

TEST_F(LookUpTable, FormulasCallTheTableByNameStepwiseOrInterpolated)
{
    struct TCase {
        std::string table;
        bool interpolate;
        double x, y;
    };
    const std::string t1 = "0 0\n10 100\n20 400\n", t2 = "100 1\n200 2\n300 3\n", t3 = "0 0\n9 90\n9,5 1000\n10 0\n";
    const TCase cases[] = {
        {t1, false, 15, 100}, {t1, false, 20, 400}, {t1, false, 25, 400}, {t1, false, -5, 0},
        {t1, true, 15, 250},  {t1, true, 5, 50},    {t1, true, 30, 400},  {t1, true, -5, 0},
        {t2, false, 250, 2},  {t2, true, 250, 2.5}, {t2, false, 50, 1},   {t2, true, 200, 2},
        {t3, true, 8, 80},    {t3, false, 9.7, 1000}, {t3, true, 9.75, 500},
        {"5 42\n", false, -100, 42}, {"5 42\n", true, 1e9, 42},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.table + " at " + std::to_string(c.x));
        TPMLUT *t = NewTable("Kennlinie", c.table, c.interpolate);
        EXPECT_DOUBLE_EQ(Computed("kennlinie(#3)", c.x), c.y);
        EXPECT_DOUBLE_EQ(Computed("KENNLINIE(#3)*2", c.x), 2 * c.y);
        delete t;
    }
}

// The grid index only shortens the search: on an unevenly spaced table every
// x gets the largest point at or below it, as a plain search would find it.
TEST_F(LookUpTable, IndexedSearchFindsWhatAPlainSearchFinds)
{
    const TLutPoints xs = {-3, -2.9, 0, 0.001, 1, 7, 7.5, 8, 40, 41, 41.5, 100};
    std::string text;
    for (std::size_t i = 0; i < xs.size(); ++i)
        text += FloatToStr(xs[i]) + " " + std::to_string(i) + "\n";
    TPMLUT *t = NewTable("uneven", text);
    ASSERT_TRUE(t->PrepareLUT());
    for (double x = -5; x <= 105; x += 0.0625) {
        int expected = 0;
        for (std::size_t i = 0; i < xs.size(); ++i)
            if (xs[i] <= x)
                expected = int(i);
        ASSERT_EQ(t->SegmentIndex(x), expected) << x;
        for (double atPoint : xs)
            ASSERT_EQ(t->SegmentIndex(atPoint), std::find(xs.begin(), xs.end(), atPoint) - xs.begin());
    }
    EXPECT_TRUE(std::isnan(t->LookUp(NAN)));
}

TEST_F(LookUpTable, OnlyALoadedTableIsCallableAndItsFrameTellsWhy)
{
    struct TCase {
        std::string text;
        bool disabled;
        bool callable;
        TColor frame;
    };
    const TCase cases[] = {
        {"1 10\n2 20\n", false, true, CompileColorOK},
        {"2 10\n1 20\n", false, false, CompileColorFailed},
        {"1 10\n2 20\n", true, false, CompileColorNeutral},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.text);
        TPMLUT *t = NewTable("Gain2", c.text);
        bool disabled = c.disabled;
        t->SetDisabled(disabled);
        TPMNumericDisp *d = TPMNumericDisp::ElemCreate();
        std::string f = "gain2(#3)";
        d->SetSource(f);
        CompileAll();
        EXPECT_EQ(d->SourceOK, c.callable);
        t->ShowCompileState();
        EXPECT_EQ(t->Frame()->PenColor(), c.frame);
        delete d;
        delete t;
    }
}

// The lexer reads operators, built-in and memory functions before the tables.
// A table shows callable exactly when a formula writing its name, as given
// or with a capital first letter (operators compare case-sensitively), gets
// the table's value; otherwise its frame shows the error colour and its value
// viewer says why.
TEST_F(LookUpTable, ATableShowsCallableExactlyWhenAFormulaWritingItsNameReachesIt)
{
    auto capitalised = [](std::string s) {
        if (!s.empty() && s[0] >= 'a' && s[0] <= 'z')
            s[0] = char(s[0] - 'a' + 'A');
        return s;
    };
    const std::string usable = "Wertetabelle: Anforderungen erfüllt.";
    auto function = [](const std::string &f) {
        return "Wertetabelle: Fehler: Der Name beginnt mit der Funktion \"" + f
               + "\", die an seiner Stelle aufgerufen wird.";
    };
    const std::string tooLong = "Wertetabelle: Fehler: Der Name darf höchstens 20 Zeichen lang sein.";
    std::vector<std::pair<std::string, std::string>> cases = {
        {"Kennlinie", usable},
        {"Order", usable},
        {"mod", usable},
        {"Si", usable},
        {"abcdefghijklmnopqrst", usable},
        {"abcdefghijklmnopqrstu", tooLong},
        {"Sinuskurve", function("sin")},
        {"MaxDruck", function("max")},
        {"sin", function("sin")},
        {"SINUS", function("sin")},
        {"Zone", function("z")},
    };
    std::vector<std::string> fixed;
    for (const TFunctionDefins *f : FunctionTable)
        if (f)
            fixed.push_back(f->Name);
    for (const TMemFunctionDefins *f : MemFunctionDefs)
        fixed.push_back(f->Name);
    for (const std::string &f : fixed) {
        QString upper = QString::fromStdString(f).toUpper() + "Tab";
        cases.push_back({f, function(f)});
        cases.push_back({upper.toStdString(), function(f)});
    }
    for (const auto &[name, caption] : cases) {
        SCOPED_TRACE(name);
        TPMLUT *t = NewTable(name, "0 0\n10 1234.5\n", true);
        std::vector<TPMNumericDisp *> uses;
        for (const std::string &spelling : {name, capitalised(name)}) {
            uses.push_back(TPMNumericDisp::ElemCreate());
            std::string f = spelling + "(#3)";
            uses.back()->SetSource(f);
        }
        CompileAll();
        Receive("#3F5;");
        const bool reached = std::any_of(uses.begin(), uses.end(), [](TPMNumericDisp *d) {
            return d->SourceOK && d->GetValue() == 617.25;
        });
        EXPECT_EQ(t->SourceOK, reached);
        t->ShowCompileState();
        EXPECT_EQ(t->Frame()->PenColor(), reached ? CompileColorOK : CompileColorFailed);
        std::string shown;
        t->ReloadForView(shown);
        EXPECT_EQ(shown, caption);
        EXPECT_EQ(shown == usable, reached);
        for (TPMNumericDisp *d : uses)
            delete d;
        delete t;
    }
}

TEST_F(LookUpTable, SaveSetRoundTripKeepsEveryValue)
{
    TPMLUT *t = NewTable("Kurve", "1 1\n");
    bool off = false, on = true;
    t->SetShowDenom(off);
    t->SetInterpolate(on);
    t->SetHideInRun(on);
    EXPECT_EQ(SavedText(t).substr(0, 6), "PMLUT\n");
    EXPECT_EQ(SavedKeys(t), (std::vector<std::string>{"disabled", "denom", "showDenom", "position", "size",
                                                      "filename", "interpolate", "hideInRun"}));
    EXPECT_NE(SavedText(t).find("\nfilename \"Kurve.txt\"\n"), std::string::npos);
    ExpectCopiesKeepEverySavedValue(t);
    auto *loaded = static_cast<TPMLUT *>(LoadedCopy(t));
    EXPECT_TRUE(loaded->NameLabel->text().isEmpty());
    EXPECT_EQ(loaded->FileLabel->text(), "Kurve.txt");
    EXPECT_TRUE(loaded->Interpolate);
}

TEST_F(LookUpTable, ListingOpensAValueViewerThatReloadsTheFile)
{
    QWidget panel(RunSheet.get());
    panel.setGeometry(400, 0, EEPanelWidth, 600);
    TPropertyEditor::EEInit(&panel);
    TPMLUT::BuildListing();
    ASSERT_EQ(TPMLUT::Listing->Entries.size(), 16u);
    auto *opener = dynamic_cast<TEEESubLister *>(TPMLUT::Listing->Entries[8]);
    ASSERT_NE(opener, nullptr);
    ASSERT_NE(opener->SubListing, nullptr);
    ASSERT_EQ(opener->SubListing->Entries.size(), 1u);
    auto *viewer = dynamic_cast<TEEEArrayViewer *>(opener->SubListing->Entries[0]);
    ASSERT_NE(viewer, nullptr);

    TPMLUT *t = NewTable("Kurve", "1 10\n2 20\n");
    std::string caption;
    t->ReloadForView(caption);
    EXPECT_EQ(caption, "Wertetabelle: Anforderungen erfüllt.");
    EXPECT_EQ(t->XValues, (TLutPoints{1, 2}));
    EXPECT_FALSE(t->LUTLoaded); // viewing is no compile
    TPMLUT::BuildListing(); // a rebuild keeps the viewer it made
    EXPECT_EQ(dynamic_cast<TEEESubLister *>(TPMLUT::Listing->Entries[8])->SubListing, opener->SubListing);
    TPropertyEditor::EEDone();
    EXPECT_EQ(TPMLUT::Listing, nullptr);
}
