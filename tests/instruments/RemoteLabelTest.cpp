#include "ListingFixture.h"
#include "uPMRemoteLabel.h"
#include "uShape.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

using RemoteLabel = InstrumentTest;

namespace {

QString Shown(const TPMRemoteLabel *l)
{
    return l->TextLabel->text();
}

} // namespace

TEST_F(RemoteLabel, NewLabelDefaults)
{
    TPMRemoteLabel *l = TPMRemoteLabel::ElemCreate();
    EXPECT_EQ(l->ElementType, 5);
    EXPECT_EQ(l->GetTypeName(), "PMRemoteLabel");
    EXPECT_EQ(l->IOMode, IOModeText);
    EXPECT_EQ(l->size(), QSize(200, 40));
    EXPECT_EQ(Shown(l), "leer");
    EXPECT_EQ(l->GetStrValue(), "leer");
    EXPECT_FALSE(l->IsValueNumeric());
    EXPECT_TRUE(l->TextLabel->wordWrap());
    EXPECT_EQ(l->TextLabel->alignment(), Qt::AlignCenter);
    EXPECT_EQ(l->TextLabel->font().pointSize(), 12);
    EXPECT_EQ(l->TextLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(l->Frame()->BrushColor(), 0xFFFFFFu);
    TPMElement::BuildRefreshList();
    EXPECT_EQ(TPMElement::RefreshList, std::vector<TPMElement *>{l});
}

// Texts of the channel are shown as they came, markup too; numbers and
// texts of other channels change nothing; a formula that is more than one
// channel never compiles, so nothing reaches it.
TEST_F(RemoteLabel, TextsOfItsChannelAreShownAsPlainText)
{
    TPMRemoteLabel *l = TPMRemoteLabel::ElemCreate();
    TPMRemoteLabel *sum = TPMRemoteLabel::ElemCreate();
    std::string source = "#5", formula = "#5+1";
    l->SetSource(source);
    sum->SetSource(formula);
    CompileAll();
    ASSERT_TRUE(l->SourceOK);
    EXPECT_FALSE(sum->SourceOK);
    struct TCase {
        std::string frame;
        QString shown;
    };
    const TCase cases[] = {
        {"#5SHallo Welt;", "Hallo Welt"}, {"#5F12;", "Hallo Welt"}, {"#6SAnders;", "Hallo Welt"},
        {"#5S<b>fett</b>;", "<b>fett</b>"}, {"#5S;", ""},
    };
    for (const TCase &c : cases) {
        Receive(c.frame);
        TPMElement::RefreshAll();
        EXPECT_EQ(Shown(l), c.shown) << c.frame;
        EXPECT_EQ(Shown(sum), "leer") << c.frame;
    }
}

TEST_F(RemoteLabel, InitialTextShowsAtOnceAndAfterTheValueReset)
{
    TPMRemoteLabel *l = TPMRemoteLabel::ElemCreate();
    std::string init = "Bereit";
    l->SetInitText(init);
    EXPECT_EQ(Shown(l), "Bereit");
    EXPECT_EQ(l->GetStrValue(), "leer");
    l->SetStrValue("Fehler");
    l->Refresh();
    EXPECT_EQ(Shown(l), "Fehler");
    l->Reset();
    EXPECT_EQ(Shown(l), "Bereit");
    EXPECT_FALSE(l->IsChanged());
    int w = 300, h = 60;
    l->SetSizeX(w);
    l->SetSizeY(h);
    EXPECT_EQ(l->TextLabel->geometry(), QRect(6, 6, 288, 48));
}

TEST_F(RemoteLabel, ReadBackAndCopyKeepEverySavedValue)
{
    using TKeys = std::vector<std::string>;
    TPMElement::BuildAllLoadSets();
    TPMRemoteLabel *l = TPMRemoteLabel::ElemCreate();
    EXPECT_EQ(SavedText(l).substr(0, 14), "PMREMOTELABEL\n");
    EXPECT_EQ(SavedKeys(l), (TKeys{"disabled", "denom", "source", "position", "size", "initVal", "font",
                                   "bckGndColor", "frameColor", "framewidth"}));
    EXPECT_NE(SavedText(l).find("\ninitVal \"leer\"\n"), std::string::npos);
    std::string name = "Status", source = "#7", init = "Bereit";
    int x = 20, y = 30;
    TColor back = 0x00FFFF;
    l->SetDenom(name);
    l->SetSource(source);
    l->SetInitText(init);
    l->SetPosX(x);
    l->SetPosY(y);
    l->SetBckGndColor(back);
    TFont font{l->TextLabel->font(), 0x0000FF};
    font.Font.setPointSize(16);
    l->SetFont(font);

    ExpectCopiesKeepEverySavedValue(l);
    auto *loaded = static_cast<TPMRemoteLabel *>(LoadedCopy(l));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Shown(loaded), "Bereit");
    EXPECT_EQ(loaded->GetStrValue(), "leer");
}

// A text longer than the box fits shows in as many whole lines as the box holds,
// the last elided, and whole as the tooltip; nothing of it is cut at the box's
// edges, and a word wider than the box breaks where it must. A number is never
// broken: one wider than the box is left out whole.
TEST_F(RemoteLabel, ATextLongerThanItsBoxIsElided)
{
    const QString text = "Druck im Kessel zu hoch: 12345 mbar gemessen um 12:34";
    const QString digits = "12345678901234567890";
    struct TCase {
        int width, height;
        QString text;
        bool whole;
    };
    const TCase cases[] = {
        {200, 40, text, false}, {200, 70, text, true}, {160, 70, text, false},
        {200, 40, "Hallo", true}, {60, 40, digits, false}, {60, 120, digits, false},
        {60, 120, "Kesseldruck", true}, {200, 120, "Hallo\n\nWelt\n", true},
    };
    auto signs = [](QString s) { return s.remove(QLatin1Char(' ')).remove(QLatin1Char('\n')); };
    for (const TCase &c : cases) {
        const std::string where =
            c.text.toStdString() + " in " + std::to_string(c.width) + " x " + std::to_string(c.height);
        TPMRemoteLabel *l = TPMRemoteLabel::ElemCreate();
        l->resize(c.width, c.height);
        l->SetStrValue(c.text.toStdString());
        l->Refresh();
        const QString shown = Shown(l);
        EXPECT_EQ(FullText(l->TextLabel), c.text) << where;
        EXPECT_EQ(signs(shown) == signs(c.text), c.whole) << where << ": \"" << shown.toStdString() << "\"";
        EXPECT_EQ(shown.endsWith(QChar(0x2026)), !c.whole) << where;
        EXPECT_EQ(l->TextLabel->toolTip(), c.whole ? QString() : c.text) << where;
        const int lines = int(shown.count(QLatin1Char('\n'))) + 1;
        EXPECT_LE(lines * QFontMetrics(l->TextLabel->font()).lineSpacing(), l->TextLabel->height()) << where;
        // As painted: the text shows, and nothing of it at the box's edges.
        const QImage painted = Painted(l);
        const QRect box = l->TextLabel->geometry();
        EXPECT_GT(InkIn(painted, box), 0) << where;
        for (const QRect &edge : {QRect(box.left(), box.top(), box.width(), 1),
                                  QRect(box.left(), box.bottom(), box.width(), 1),
                                  QRect(box.left(), box.top(), 1, box.height()),
                                  QRect(box.right(), box.top(), 1, box.height())})
            EXPECT_EQ(InkIn(painted, edge), 0) << where;
        delete l;
    }
}

// Wrapped into lines, a text breaks before a number rather than in it: "=#12" and
// "8" on two lines read as two other channels, "1." and "5E+30" as two other
// numbers. A number wider than a whole line is not broken either: it is left out
// whole, the text elided before it, and shows in the tooltip. Every width from one
// where the longer channel fits a line with a little room to one where the text
// fits whole is tried, and for the number, every width from 20 pixels; a box too
// low for one line shows nothing.
TEST_F(RemoteLabel, AWrappedTextBreaksBeforeANumberNotInIt)
{
    const QString text = "Druck Kessel =#128 und #4567";
    static const QRegularExpression channel(QStringLiteral("#\\d+"));
    TPMRemoteLabel *l = TPMRemoteLabel::ElemCreate();
    l->SetStrValue(text.toStdString());
    l->Refresh();
    const int f = l->FrameWidth(), alone = GetTextWidth("#4567", l->TextLabel->font());
    for (int width = alone + 2 * f + 2; width <= GetTextWidth(text, l->TextLabel->font()) + 2 * f; ++width) {
        l->resize(width, 200);
        const QString shown = Shown(l);
        ASSERT_EQ(QString(shown).remove(u'\n').remove(u' '), QString(text).remove(u' ')) << width;
        for (const QString &line : shown.split(u'\n'))
            for (auto it = channel.globalMatch(line); it.hasNext();) {
                const QString found = it.next().captured();
                EXPECT_TRUE(found == "#128" || found == "#4567") << width << ": \"" << line.toStdString() << "\"";
            }
    }
    l->resize(200, 2 * f + QFontMetrics(l->TextLabel->font()).lineSpacing() - 1);
    EXPECT_EQ(Shown(l), "");
    EXPECT_EQ(l->TextLabel->toolTip(), text);

    const QString wide = "Grenze 1.5E+300 und mehr";
    static const QRegularExpression number(QStringLiteral("\\d+([.,]\\d+)?([eE][+-]?\\d+)?"));
    l->SetStrValue(wide.toStdString());
    l->Refresh();
    bool leftOut = false;
    for (int width = 2 * f + 20; width <= GetTextWidth(wide, l->TextLabel->font()) + 2 * f; ++width) {
        l->resize(width, 200);
        const QString shown = Shown(l);
        const std::string where = std::to_string(width) + ": \"" + shown.toStdString() + "\"";
        for (const QString &line : shown.split(u'\n'))
            for (auto it = number.globalMatch(line); it.hasNext();)
                EXPECT_EQ(it.next().captured(), "1.5E+300") << where;
        if (!shown.contains("1.5E+300")) {
            leftOut = true;
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << where;
            EXPECT_EQ(l->TextLabel->toolTip(), wide) << where;
        }
    }
    EXPECT_TRUE(leftOut) << "the scan never saw the number left out";
    delete l;
}

using RemoteLabelListing = Listings;

TEST_F(RemoteLabelListing, RowsReadTheLabel)
{
    ASSERT_NE(TPMRemoteLabel::Listing, nullptr);
    EXPECT_EQ(TPMRemoteLabel::Listing->Entries.size(), 17u);
    auto *l = static_cast<TPMRemoteLabel *>(TPMElement::CreateByClassName("TPMRemoteLabel"));
    ASSERT_NE(l, nullptr);
    std::string init = "Bereit";
    l->SetInitText(init);
    ShowListing(l);
    auto *initRow = dynamic_cast<TEEEZeichenfeld *>(TPMRemoteLabel::Listing->Entries[8]);
    ASSERT_NE(initRow, nullptr);
    EXPECT_EQ(initRow->Edit->text(), "Bereit");
    TPropertyEditor::Hide();
}

// Like a switch caption: cut where it enters, from a file or the editor.
TEST_F(RemoteLabelListing, TheInitialTextIsCutWhereItEnters)
{
    auto *l = static_cast<TPMRemoteLabel *>(
        LoadedFromText(TPMRemoteLabel::LoadSet, "PMREMOTELABEL\ninitVal \"" + std::string(1000000, 'x') + "\"\n"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(FullText(l->TextLabel), QString(MaxCaptionLength, 'x'));
    ShowListing(l);
    auto *initRow = dynamic_cast<TEEEZeichenfeld *>(TPMRemoteLabel::Listing->Entries[8]);
    ASSERT_NE(initRow, nullptr);
    PasteAndFinish(initRow->Edit, QString(MaxCaptionLength + 1, 'y'));
    std::string init;
    l->GetInitText(init);
    EXPECT_EQ(init, std::string(MaxCaptionLength, 'y'));
    TPropertyEditor::Hide();
}

// A character beyond the basic plane takes two of the units the initial
// text holds: where it no longer fits whole it goes whole, in the editor as
// in a file; before, the editor kept half of it, which the file wrote as "?".
TEST_F(RemoteLabelListing, TheInitialTextIsCutAtAWholeCharacter)
{
    const std::string emoji = "\xF0\x9F\x98\x80", kept(MaxCaptionLength - 1, 'x');
    auto *l = static_cast<TPMRemoteLabel *>(
        LoadedFromText(TPMRemoteLabel::LoadSet, "PMREMOTELABEL\ninitVal \"" + kept + emoji + "z\"\n"));
    ASSERT_NE(l, nullptr);
    std::string init;
    l->GetInitText(init);
    EXPECT_EQ(init, kept);
    ShowListing(l);
    auto *initRow = dynamic_cast<TEEEZeichenfeld *>(TPMRemoteLabel::Listing->Entries[8]);
    ASSERT_NE(initRow, nullptr);
    const std::string fits = std::string(MaxCaptionLength - 2, 'y') + emoji;
    const std::pair<std::string, std::string> pastes[] = {{kept + emoji, kept}, {fits, fits}};
    for (const auto &[pasted, taken] : pastes) {
        PasteAndFinish(initRow->Edit, QString::fromStdString(pasted));
        l->GetInitText(init);
        EXPECT_EQ(init, taken);
    }
    TPropertyEditor::Hide();
}
