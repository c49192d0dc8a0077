#include "InstrumentScan.h"
#include "ListingFixture.h"
#include "VisualOrder.h"
#include "uPMNumericOut.h"
#include "uPMStringSend.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using StringSend = InstrumentTest;
using TFrames = std::vector<std::string>;

namespace {

TPMStringSend *NewTextSender(const std::string &source, const QString &text = QString())
{
    TPMStringSend *s = TPMStringSend::ElemCreate();
    std::string src = source;
    s->SetSource(src);
    s->Edit->setText(text);
    return s;
}

} // namespace

TEST_F(StringSend, NewSenderDefaultsAndLayout)
{
    TPMStringSend *s = TPMStringSend::ElemCreate();
    EXPECT_EQ(s->ElementType, 6);
    EXPECT_EQ(s->GetTypeName(), "PMStringSend");
    EXPECT_EQ(s->IOMode, IOModeOutput);
    EXPECT_EQ(s->GetDenomText(), "");
    EXPECT_EQ(s->Edit->text(), "");
    EXPECT_FALSE(s->Edit->hasFrame());
    EXPECT_TRUE(s->NameLabel->isHidden());
    EXPECT_EQ(s->InnerShape->geometry(), QRect(6, 6, 188, 28));
    EXPECT_EQ(s->InnerShape->BrushColor(), 0x707070u);
    EXPECT_EQ(s->Edit->geometry(), QRect(7, 7, 159, 26));
    EXPECT_EQ(s->SendButton->geometry(), QRect(165, 5, 30, 30));
    EXPECT_EQ(s->SendButton->iconSize(), QSize(26, 26));
    EXPECT_FALSE(s->SendButton->icon().isNull());
    EXPECT_EQ(s->Frame()->BrushColor(), 0xFFFFFFu);
    EXPECT_EQ(s->Frame()->PenColor(), 0xC0C0C0u);
    // A larger instrument gets a larger glyph.
    int h = 60;
    s->SetSizeY(h);
    EXPECT_EQ(s->SendButton->geometry(), QRect(145, 5, 50, 50));
    EXPECT_EQ(s->SendButton->iconSize(), QSize(46, 46));
}

// Both senders share the glyph: at the largest instrument size it stays at its
// bound, and a layout that keeps the size keeps the glyph.
TEST_F(StringSend, TheGlyphOfTheLargestSenderStaysBounded)
{
    for (TPMElement *e : std::vector<TPMElement *>{TPMStringSend::ElemCreate(), TPMNumericOut::ElemCreate()}) {
        SCOPED_TRACE(e->GetTypeName());
        int extent = MaxElementExtent;
        e->SetSizeX(extent);
        e->SetSizeY(extent);
        auto *button = e->findChild<QPushButton *>();
        ASSERT_TRUE(button);
        EXPECT_GT(button->width(), MaxSendGlyphSide + 4);
        EXPECT_EQ(button->iconSize(), QSize(MaxSendGlyphSide, MaxSendGlyphSide));
        const QList<QSize> made = button->icon().availableSizes();
        ASSERT_EQ(made.size(), 1);
        EXPECT_EQ(made.front(), QSize(MaxSendGlyphSide, MaxSendGlyphSide));
        const qint64 glyph = button->icon().cacheKey();
        e->PanelResize(e);
        EXPECT_EQ(button->icon().cacheKey(), glyph);
    }
}

// A sender resized back and forth shows a glyph of its button's size each time,
// the very picture that another sender of that size shows.
TEST_F(StringSend, SendersOfOneSizeShareAGlyphOfThatSize)
{
    auto glyphOf = [](TPMStringSend *s) {
        const QList<QSize> made = s->SendButton->icon().availableSizes();
        EXPECT_EQ(made.size(), 1);
        return made.isEmpty() ? QPixmap() : s->SendButton->icon().pixmap(made.front());
    };
    TPMStringSend *resized = TPMStringSend::ElemCreate();
    for (int h : {60, 40, 60, 90}) {
        SCOPED_TRACE(h);
        resized->SetSizeY(h);
        TPMStringSend *other = TPMStringSend::ElemCreate();
        other->SetSizeY(h);
        const int side = h - 14;
        EXPECT_EQ(resized->SendButton->iconSize(), QSize(side, side));
        EXPECT_EQ(glyphOf(resized).size(), QSize(side, side));
        EXPECT_EQ(glyphOf(resized).cacheKey(), glyphOf(other).cacheKey());
    }
}

// The text goes out exactly as typed, by click or Enter, and stays in the field.
TEST_F(StringSend, SendsTheFieldsTextUnchanged)
{
    struct TCase {
        QString text;
        bool enter;
        std::string frame;
    };
    const TCase cases[] = {
        {"Test12", false, "#5STest12;"}, {"Test12", true, "#5STest12;"},  {"", false, "#5S;"},
        {"a;b#c", true, "#5Sa;b#c;"},    {" x ", false, "#5S x ;"},       {"Grüße", false, "#5SGrüße;"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.frame);
        TPMStringSend *s = NewTextSender("#5", c.text);
        CompileAll();
        TFakePort *port = Connect();
        if (c.enter)
            QTest::keyClick(s->Edit, Qt::Key_Return);
        else
            QTest::mouseClick(s->SendButton, Qt::LeftButton);
        EXPECT_EQ(DrainedFrames(port, 1), TFrames{c.frame});
        EXPECT_EQ(AnimColors(s), std::vector<TColor>{Sent});
        EXPECT_EQ(s->Edit->text(), c.text);
        EndRun();
        delete s;
    }
}

TEST_F(StringSend, AnimationTellsTheOutcome)
{
    struct TCase {
        std::string source;
        bool connected, filtered, showAnim;
        std::vector<TColor> anims;
        TFrames reached;
    };
    const TCase cases[] = {
        {"#5", false, false, true, {NotSent}, {}},
        {"#5+1", true, false, true, {NotCompiled}, {}},
        {"", true, false, true, {NotCompiled}, {}},
        {"#100", true, true, true, {NotSent}, {}},
        {"#5", true, false, false, {}, {"#5Sx;"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.source);
        TPMStringSend *s = NewTextSender(c.source, "x");
        s->ShowAnim = c.showAnim;
        CompileAll();
        TFakePort *port = c.connected ? Connect(c.filtered) : nullptr;
        s->SendClick();
        EXPECT_EQ(AnimColors(s), c.anims);
        if (port) {
            EXPECT_EQ(DrainedFrames(port, c.reached.size()), c.reached);
        }
        EndRun();
        delete s;
    }
}

TEST_F(StringSend, CaptionLineShowsNameAndOutput)
{
    struct TCase {
        std::string name;
        bool showName, showSource;
        QString shown;
        bool visible;
    };
    const TCase cases[] = {
        {"Pumpe", true, true, Iso("Pumpe") + "=> " + Iso("#7"), true}, {"", true, false, "", true},
        {"Pumpe", false, true, "=> " + Iso("#7"), true},              {"<b>A&B</b>", true, false, "<b>A&B</b>", true},
        {"Pumpe", false, false, "", false},
    };
    TPMStringSend *s = NewTextSender("#7");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        std::string name = c.name;
        bool n = c.showName, src = c.showSource;
        s->SetDenom(name);
        s->SetShowName(n);
        s->SetShowSource(src);
        EXPECT_EQ(s->NameLabel->text(), c.shown);
        EXPECT_EQ(s->NameLabel->textFormat(), Qt::PlainText);
        EXPECT_EQ(!s->NameLabel->isHidden(), c.visible);
        const int lh = c.visible ? GetTextHeight(s->NameLabel->font()) : 0;
        EXPECT_EQ(s->LabelHeight, lh);
        const int top = c.visible ? lh + 11 : 6;
        EXPECT_EQ(s->InnerShape->geometry(), QRect(6, top, 188, 40 - top - 6));
    }
}

TEST_F(StringSend, SaveSetKeepsEveryValue)
{
    TPMElement::BuildAllLoadSets();
    TPMStringSend *s = NewTextSender("#7", "a;b#c");
    EXPECT_EQ(SavedText(s).substr(0, 13), "PMSTRINGSEND\n");
    EXPECT_EQ(SavedKeys(s), (std::vector<std::string>{"disabled", "denom", "source", "showName", "showSource",
                                                      "position", "size", "font", "bckGndColor", "editBackColor",
                                                      "frameColor", "framewidth", "edittext", "showAnim"}));
    std::string name = "Pumpe";
    bool on = true, off = false;
    TColor back = 0x123456, edit = 0x00FF00;
    int frame = 3;
    s->SetDenom(name);
    s->SetShowName(on);
    s->SetShowSource(on);
    s->SetShowAnim(off);
    s->SetBckGndColor(back);
    s->SetEditColor(edit);
    s->SetFrameWidth(frame);
    ExpectCopiesKeepEverySavedValue(s);
    auto *loaded = static_cast<TPMStringSend *>(LoadedCopy(s));
    EXPECT_EQ(loaded->Edit->text(), "a;b#c");
    EXPECT_EQ(loaded->NameLabel->text(), Iso("Pumpe") + "=> " + Iso("#7"));
    TColor c = 0;
    loaded->GetEditColor(c);
    EXPECT_EQ(c, edit);
}

// A text longer than a sender keeps is cut at one length wherever it enters,
// from a file or the clipboard, so the field, the file and the frame agree;
// a text that fits survives a save and a load unchanged.
TEST_F(StringSend, ATextTooLongForTheFieldIsCutAtOneLengthWhereverItEnters)
{
    TPMElement::BuildAllLoadSets();
    const std::string longText(40000, '7');
    const std::string kept(MaxSendTextLength, '7');
    const std::string fits(MaxSendTextLength - 1, '7');
    auto textOf = [](TPMElement *e) {
        auto *edit = e->findChild<QLineEdit *>();
        return edit ? edit->text().toStdString() : std::string("<no field>");
    };
    for (const char *set : {"PMSTRINGSEND", "PMNUMERICOUT"}) {
        SCOPED_TRACE(set);
        TFLSet *loadSet = TFileLoad::SetOfHeader(set);
        ASSERT_NE(loadSet, nullptr);
        TPMElement *e = LoadedFromText(loadSet, std::string(set) + "\nedittext \"" + longText + "\"\n");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(textOf(e), kept);
        EXPECT_NE(SavedText(e).find("\nedittext \"" + kept + "\"\n"), std::string::npos);
        EXPECT_EQ(textOf(LoadedCopy(e)), kept);
        EXPECT_EQ(textOf(LoadedFromText(loadSet, std::string(set) + "\nedittext \"" + fits + "\"\n")), fits);

        PasteAndFinish(e->findChild<QLineEdit *>(), QString::fromStdString(longText));
        EXPECT_EQ(textOf(e), kept);
    }

    // What is sent is what the field shows.
    TPMStringSend *s = NewTextSender("#5");
    std::string text = longText;
    s->SetEditText(text);
    CompileAll();
    TFakePort *port = Connect();
    QTest::keyClick(s->Edit, Qt::Key_Return);
    EXPECT_EQ(DrainedFrames(port, 1), TFrames{"#5S" + kept + ";"});
    EndRun();
}

// Taller than wide, a sender keeps its square send button inside itself, as wide
// as the sender is inside its frame, with its glyph in view: a click on it sends,
// and the field, which has no room beside it, shows its text as the button's
// tooltip.
TEST_F(StringSend, ASenderTallerThanWideKeepsItsButtonInside)
{
    const struct {
        bool number;
        QString text;
        std::string frame;
    } cases[] = {{false, "Test12", "#5STest12;"}, {true, "12", "#5F12;"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frame);
        TPMElement *e = c.number ? static_cast<TPMElement *>(TPMNumericOut::ElemCreate()) : TPMStringSend::ElemCreate();
        std::string source = "#5";
        e->SetSource(source);
        e->findChild<QLineEdit *>()->setText(c.text);
        e->resize(40, 200);
        auto *button = e->findChild<QPushButton *>();
        ASSERT_TRUE(button);
        const QRect b = button->geometry();
        EXPECT_TRUE(e->rect().contains(b)) << b.x() << ", " << b.y() << ", " << b.width() << " x " << b.height();
        EXPECT_GE(button->width(), e->width() - 2 * e->FrameWidth());
        EXPECT_EQ(button->height(), button->width());
        EXPECT_EQ(button->iconSize(), QSize(button->width() - 4, button->width() - 4));
        EXPECT_EQ(button->toolTip(), c.text);
        CompileAll();
        TFakePort *port = Connect();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(DrainedFrames(port, 1), TFrames{c.frame});
        EndRun();
        e->resize(200, 40);
        EXPECT_TRUE(button->toolTip().isEmpty());
        delete e;
    }
}

// At 8 points the field shows its text whole in height or not at all, never cut
// at its top or bottom, and shows its start, as a name reads, not its end with a
// part of a digit at its left edge; once the user leaves it, it shows its start
// again. A text it does not show is its tooltip.
TEST_F(StringSend, AFieldShowsItsTextsStartWholeInHeightOrNothing)
{
    const QString text = "-1234567890123.25 ist eine lange Zahl";
    TPMStringSend *s = NewTextSender("#5", text);
    TFont font{s->Edit->font(), 0};
    font.Font.setPointSize(8);
    s->SetFont(font);
    int shown = 0;
    for (int height = 60; height >= 14; --height) {
        s->resize(120, height);
        const std::string where = "120 x " + std::to_string(height);
        const auto texts = ExpectTextsWholeInHeight(s, where);
        const auto field =
            std::find_if(texts.begin(), texts.end(), [&](const auto &t) { return t.Text.contains("1234567890123"); });
        EXPECT_EQ(s->Edit->toolTip(), field == texts.end() ? text : QString()) << where;
        if (field == texts.end())
            continue;
        ++shown;
        EXPECT_GE(field->Box.left() + 0.5, field->Clip.left()) << where << ": its start cut";
    }
    EXPECT_GT(shown, 0);
    // Typed at its end, the field shows the end while edited and its start once left.
    s->resize(120, 40);
    EXPECT_EQ(s->Edit->cursorPosition(), 0);
    RunSheet->activateWindow();
    s->Edit->setFocus();
    ASSERT_TRUE(PollUntil([s] {
        QCoreApplication::processEvents();
        return s->Edit->hasFocus();
    }));
    s->Edit->end(false);
    QTest::keyClicks(s->Edit, "7");
    EXPECT_EQ(s->Edit->cursorPosition(), text.size() + 1);
    s->Edit->clearFocus();
    EXPECT_EQ(s->Edit->text(), text + "7");
    EXPECT_EQ(s->Edit->cursorPosition(), 0);
    delete s;
}
