// Copy and paste of instruments through the clipboard format "CF_PMELEMENT".

#include "SheetFixture.h"
#include "uCopyPaste.h"
#include "uEditMode.h"
#include "uFileLoader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

namespace {

// An instrument whose load set is named PMCOPYBLOCK and makes a TCopyBlock, so a paste of its text
// gives back this type, which the tests check with dynamic_cast.
class TCopyBlock : public TPMElement {
public:
    explicit TCopyBlock(QWidget *owner) : TPMElement(owner) { PMFileLoadSet = LoadSet(); }

    static TFLSet *LoadSet()
    {
        // The set is built on the first call only and later calls return it, so SetUp calling
        // LoadSet in every test registers PMCOPYBLOCK once.
        static TFLSet *set = nullptr;
        if (set)
            return set;
        // The factory parents each new block to the surface of the sheet that is active when it
        // runs.
        set = TFLSet::Create<TPMElement>("PMCOPYBLOCK", [] { return new TCopyBlock(ActiveSheet->Surface()); });
        using C = TCopyBlock;
        // Each row ties a name in the saved text to a getter and setter, and position and size
        // each store x and y in one row. These five are all that SetText compares.
        TFLBuilder<TPMElement, C> b(*set);
        b.String("denom", &C::GetDenom, &C::SetDenom);
        b.String("source", &C::GetSource, &C::SetSource);
        b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
        b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
        b.Color("frameColor", &C::GetFrameColor, &C::SetFrameColor);
        return set;
    }
};

std::string SetText(TPMElement *e)
{
    TFLWriter w;
    e->PMFileLoadSet->SaveSet<TPMElement>(w, e);
    return w.Text();
}

void PutOnClipboard(const QString &format, const QByteArray &data)
{
    // setMimeData takes ownership of the QMimeData, so it is made with new and not deleted here.
    auto *mime = new QMimeData;
    mime->setData(format, data);
    QGuiApplication::clipboard()->setMimeData(mime);
}

} // namespace

class CopyPasteTest : public SheetFixture {
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        // The global CopyPaste points at this fixture's Clip for the test; TearDown sets it to
        // null before the sheet goes, so it never points at a destroyed member.
        CopyPaste = &Clip;
        TCopyBlock::LoadSet();
        // An empty clipboard keeps an earlier test's data from being pasted.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        CopyPaste = nullptr;
        SheetFixture::TearDown();
    }
    // Every saved property gets a value of its own, so a copy missing any of them differs in
    // SetText.
    TCopyBlock *Original()
    {
        auto *e = new TCopyBlock(Surface());
        std::string name = "Kessel", source = "#3*2";
        int x = 120, y = 80, w = 90, h = 40;
        TColor frame = 0x112233;
        e->SetDenom(name);
        e->SetSource(source);
        e->SetPosX(x);
        e->SetPosY(y);
        e->SetSizeX(w);
        e->SetSizeY(h);
        e->SetFrameColor(frame);
        return e;
    }

    TCopyPaste Clip;
};

// A copy lands at (0,0), not at the original's (120,80); once moved there, its saved text equals
// the original's, so every other property came through.
TEST_F(CopyPasteTest, PastingTwiceGivesTwoCopiesAtTheOrigin)
{
    TCopyBlock *original = Original();
    Clip.Copy(original);
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("CF_PMELEMENT"));

    bool ok = false;
    TPMElement *first = Clip.Paste(ok);
    ASSERT_TRUE(ok);
    TPMElement *second = Clip.Paste(ok);
    // first != second shows that each paste makes a new element from the same clipboard data.
    ASSERT_TRUE(ok && first && second && first != second);
    EXPECT_EQ(ActiveSheet->ElementList, (std::vector<TPMElement *>{original, first, second}));
    for (TPMElement *copy : {first, second}) {
        EXPECT_NE(dynamic_cast<TCopyBlock *>(copy), nullptr);
        EXPECT_EQ(copy->pos(), QPoint(0, 0));
        int x = 120, y = 80;
        copy->SetPosX(x);
        copy->SetPosY(y);
        EXPECT_EQ(SetText(copy), SetText(original));
    }
}

TEST_F(CopyPasteTest, ForeignOrBrokenClipboardDataPastesNothing)
{
    // With the sheet's own set registered, "PMSHEET" names a known set, yet it pastes nothing and
    // adds no sheet.
    TSheet::BuildLoadSet();
    struct {
        const char *format;
        QByteArray data;
    } cases[] = {
        {"text/plain", "PMCOPYBLOCK\ndenom x\n"},
        {"CF_PMELEMENT", ""},
        {"CF_PMELEMENT", "PMC"},
        {"CF_PMELEMENT", "irgendwas\nganz anderes"},
        {"CF_PMELEMENT", "PMSHEET\n"},
        {"CF_PMELEMENT", QByteArray(TCopyPaste::MaxBytes + 1, 'P')},
    };
    for (const auto &c : cases) {
        PutOnClipboard(c.format, c.data);
        // ok starts true, so each failed paste must clear it itself.
        bool ok = true;
        EXPECT_EQ(Clip.Paste(ok), nullptr) << c.data.left(20).toStdString();
        EXPECT_FALSE(ok);
    }
    QGuiApplication::clipboard()->clear();
    bool ok = true;
    EXPECT_EQ(Clip.Paste(ok), nullptr);
    EXPECT_TRUE(ActiveSheet->ElementList.empty());
    EXPECT_EQ(SheetList.size(), 1u);
}

TEST_F(CopyPasteTest, MalformedLinesAreSkippedAndTheRestIsTaken)
{
    // The unparsable size line is dropped and the source line after it still loads; the PMOTHER
    // part after the blank line adds nothing and leaves the name as it was.
    PutOnClipboard("CF_PMELEMENT", "PMCOPYBLOCK\ndenom \"Pumpe\"\nsize nonsense\nsource \"#1\"\n\nPMOTHER\ndenom \"nein\"\n");
    bool ok = false;
    TPMElement *e = Clip.Paste(ok);
    ASSERT_TRUE(ok && e);
    EXPECT_EQ(e->GetDenomText(), "Pumpe");
    EXPECT_EQ(e->GetSourceText(), "#1");
    EXPECT_EQ(ActiveSheet->ElementList.size(), 1u);
}

TEST_F(CopyPasteTest, EditModeKeysCopyTheFirstMarkAndPaste)
{
    QWidget *runSheet = RunSheet.get();
    TEditPanel::InitEditMode(runSheet);
    runSheet->show();
    TSheet::SwitchToEditMode();
    TCopyBlock *a = Original();
    auto *b = new TCopyBlock(Surface());
    b->UpdateEditComp();
    QTest::keyClick(ActiveSheet.data(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData *before = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!before || !before->hasFormat("CF_PMELEMENT")) << "nothing marked, nothing copied";

    // With a and b marked, Ctrl+C copies only the first mark; clearing the marks before Ctrl+V
    // shows that pasting needs none.
    TEditPanel::MarkElement(a);
    TEditPanel::MarkElement(b);
    QTest::keyClick(ActiveSheet.data(), Qt::Key_C, Qt::ControlModifier);
    TEditPanel::ClearMarks();
    QTest::keyClick(ActiveSheet.data(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(ActiveSheet->ElementList.size(), 3u);
    TPMElement *pasted = ActiveSheet->ElementList.back();
    EXPECT_EQ(pasted->GetDenomText(), "Kessel");
    EXPECT_EQ(TEditComp::For(pasted)->geometry(), QRect(0, 0, 90, 40)) << "the copy has its proxy";
    TEditPanel::DoneEditMode();
}
