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

// A sender given its texts and show flags through the keys of its save set, as
// a project file gives them: the name "Pumpe" and the output #5 shown or not,
// the number sender's unit with them, and Text in its field.
TPMElement *NewSender(bool number, bool named, const QString &text)
{
    TPMElement::BuildAllLoadSets();
    TPMElement *e = number ? static_cast<TPMElement *>(TPMNumericOut::ElemCreate()) : TPMStringSend::ElemCreate();
    const std::string quoted = '"' + text.toStdString() + '"';
    const std::pair<const char *, const char *> texts[] = {
        {"denom", "\"Pumpe\""}, {"source", "\"#5\""}, {"unit", "\"n³/h\""}, {"edittext", quoted.c_str()}};
    GiveTexts(e, [&](const std::string &key) { return TextFor(texts, key); });
    for (const char *flag : {"showName", "showSource", "showUnit"})
        for (const auto &entry : e->PMFileLoadSet->Entries())
            if (entry->Key == flag)
                entry->ReadValue(e, named ? "true" : "false");
    return e;
}

// What a user sees of the sender's parts: where each stands, whether it shows,
// what it says and its tooltip.
std::vector<std::string> Layout(const TPMElement *e)
{
    std::vector<std::string> parts;
    for (const QWidget *w : e->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect g = w->geometry();
        const auto *label = qobject_cast<const QLabel *>(w);
        parts.push_back(QStringLiteral("%1 %2,%3 %4x%5 %6 \"%7\" tip \"%8\"")
                            .arg(w->metaObject()->className())
                            .arg(g.x())
                            .arg(g.y())
                            .arg(g.width())
                            .arg(g.height())
                            .arg(w->isVisibleTo(e) ? "shown" : "hidden", label ? label->text() : QString(),
                                 w->toolTip())
                            .toStdString());
    }
    return parts;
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
    // High enough for the line above a field of a line's height.
    TPMStringSend *s = NewTextSender("#7");
    s->resize(200, 70);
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
        EXPECT_EQ(s->InnerShape->geometry(), QRect(6, top, 188, 70 - top - 6));
    }
}

// The field and its button are what the sender is for: a caption line that would
// leave the field less than the height of a line of its text gives its room back
// to them, at the sender's own size too, and shows whole in the field's tooltip;
// where the sender is high enough, the line stands above them again. A click on
// the button sends at every size.
TEST_F(StringSend, ACaptionLineGivesWayToTheFieldAndItsButton)
{
    struct TCase {
        int width, height;
        bool line;
    };
    const TCase cases[] = {{200, 40, false}, {600, 30, false}, {200, 70, true}, {200, 40, false}};
    TPMStringSend *s = NewTextSender("#7", "Test12");
    std::string name = "Pumpe";
    bool on = true;
    s->SetDenom(name);
    s->SetShowName(on);
    s->SetShowSource(on);
    const QString caption = Iso("Pumpe") + "=> " + Iso("#7");
    CompileAll();
    TFakePort *port = Connect();
    for (const TCase &c : cases) {
        const std::string where = std::to_string(c.width) + " x " + std::to_string(c.height);
        s->resize(c.width, c.height);
        EXPECT_EQ(s->NameLabel->isVisible(), c.line) << where;
        EXPECT_EQ(s->LabelHeight > 0, c.line) << where;
        // Without the line, the field has all the height inside the frame and the shape.
        if (c.line) {
            EXPECT_GE(s->Edit->height(), s->Edit->LineHeight()) << where;
        } else {
            EXPECT_EQ(s->Edit->y(), 7) << where;
            EXPECT_EQ(s->Edit->height(), c.height - 14) << where;
        }
        EXPECT_EQ(s->Edit->ShownText(), "Test12") << where;
        EXPECT_EQ(s->Edit->toolTip(), c.line ? QString() : Isolated(caption) + " " + Iso("Test12")) << where;
        EXPECT_EQ(s->SendButton->height(), s->Edit->height() + 4) << where;
        if (c.line) {
            EXPECT_EQ(s->NameLabel->text(), caption) << where;
            EXPECT_GE(s->Edit->y(), s->NameLabel->geometry().bottom()) << where;
        }
        QTest::mouseClick(s->SendButton, Qt::LeftButton);
    }
    EXPECT_EQ(DrainedFrames(port, std::size(cases)), TFrames(std::size(cases), "#7STest12;"));
    EndRun();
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

// Taller than wide, a sender shows its field first, with room for its text's
// start, or for the overflow mark that stands for a number too wide; its square
// send button takes what is left, inside the sender, with its glyph in view, and
// a click on it sends. Too narrow for even that field, the sender leaves the
// button the line, and the button carries the field's text as its tooltip.
TEST_F(StringSend, ASenderTallerThanWideShowsItsFieldFirst)
{
    const struct {
        bool number;
        int width, height;
        bool fieldShows;
    } cases[] = {{false, 40, 200, true},  {false, 185, 220, true}, {false, 26, 200, false},
                 {true, 66, 100, true},   {true, 185, 220, true},  {true, 30, 100, false}};
    for (const auto &c : cases) {
        const std::string where = (c.number ? "number sender " : "text sender ") + std::to_string(c.width) + " x " +
                                  std::to_string(c.height);
        const QString text = c.number ? "-1234567890123.25" : "Test12";
        TPMElement *e = NewSender(c.number, false, text);
        auto *field = e->findChild<TTextField *>();
        ASSERT_TRUE(field);
        e->resize(c.width, c.height);
        auto *button = e->findChild<QPushButton *>();
        ASSERT_TRUE(button);
        const QRect b = button->geometry();
        EXPECT_TRUE(e->rect().contains(b)) << where << ": " << b.x() << ", " << b.y() << ", " << b.width() << " x "
                                           << b.height();
        EXPECT_EQ(e->childAt(b.center()), button) << where;
        EXPECT_GE(button->width(), MinSendButtonSide) << where;
        EXPECT_EQ(button->height(), button->width()) << where;
        EXPECT_EQ(button->iconSize(), QSize(button->width() - 4, button->width() - 4)) << where;
        const QString shown = field->ShownText();
        const QString start = c.number ? NumberOverflowMark : text;
        EXPECT_EQ(shown, c.fieldShows ? start : QString()) << where << ": \"" << shown.toStdString() << "\"";
        EXPECT_EQ(button->toolTip(), c.fieldShows ? QString() : text) << where;
        if (c.fieldShows) {
            EXPECT_LE(field->geometry().right(), b.left()) << where << ": the button stands over the field";
        }
        CompileAll();
        TFakePort *port = Connect();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(DrainedFrames(port, 1), TFrames{(c.number ? "#5F" : "#5S") + text.toStdString() + ";"}) << where;
        EndRun();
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


using SenderProject = ProjectFolderTest;

// A project names a sender's size before its font and its text. Read back, the
// sender is laid out by its text and font as the one saved: its caption line
// gives way where the field's font leaves the field too low beneath it, and
// where the field has no room, the button shows the text it sends.
TEST_F(SenderProject, ASenderReadFromAProjectIsLaidOutByItsTextAndFont)
{
    const struct {
        bool number;
        int width, height, points;
        bool textOnButton;
    } cases[] = {{false, 26, 100, 0, true}, {false, 200, 56, 16, false}, {true, 30, 100, 0, true},
                 {true, 200, 40, 20, false}};
    for (const auto &c : cases) {
        const std::string where = (c.number ? "number sender " : "text sender ") + std::to_string(c.width) + " x " +
                                  std::to_string(c.height);
        const QString text = c.number ? "12.5" : "Test12";
        TPMElement *saved = NewSender(c.number, true, text);
        if (c.points)
            SetFonts(saved, c.points);
        int width = c.width, height = c.height;
        saved->SetSizeX(width);
        saved->SetSizeY(height);
        auto *button = saved->findChild<QPushButton *>();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->toolTip().contains(text), c.textOnButton) << where;
        if (!c.number) {
            // Beneath the line, the field would be lower than a line of its font.
            EXPECT_FALSE(static_cast<TPMStringSend *>(saved)->NameLabel->isVisible()) << where;
        }
        bool ok = false;
        TFileLoad::SaveProject(InFolder("senders.pelm"), ok);
        ASSERT_TRUE(ok) << where;
        const std::vector<std::string> shown = Layout(saved);
        delete saved;
        TFileLoad::LoadProject(InFolder("senders.pelm"), ok);
        ASSERT_TRUE(ok) << where;
        ASSERT_EQ(ActiveSheet->ElementList.size(), 1u) << where;
        TPMElement *loaded = ActiveSheet->ElementList.front();
        EXPECT_EQ(Layout(loaded), shown) << where;
        delete loaded;
    }
}

// What a sender is for is sending. At every size, both senders, with their name
// and output shown and without: the button lies inside the sender with room to
// be clicked and nothing over it, and a click on it sends; the field shows its
// text's start, or a sign of the overflow mark for a number too wide (a unit
// beside it may leave it no more), wherever the sender has room for it beside
// the smallest button and a line of its text; a name that gave way is found in
// a tooltip.
TEST_F(StringSend, EverySenderCanBeUsedAtEverySize)
{
    std::vector<QSize> sizes = {{600, 30}, {185, 220}};
    for (int side = 10; side <= 220; ++side)
        for (int other : {40, 220})
            sizes.insert(sizes.end(), {{side, other}, {other == 40 ? 200 : 40, side}});
    for (const bool number : {false, true})
        for (const bool named : {false, true}) {
            SCOPED_TRACE(std::string(number ? "number sender" : "text sender") + (named ? ", named" : ""));
            const QString text = number ? "-1234567890123.25" : "Test12";
            const std::string frame = (number ? "#5F" : "#5S") + text.toStdString() + ";";
            TPMElement *e = NewSender(number, named, text);
            auto *field = e->findChild<TTextField *>();
            auto *button = e->findChild<QPushButton *>();
            const QLabel *name =
                number ? static_cast<TPMNumericOut *>(e)->NameLabel : static_cast<TPMStringSend *>(e)->NameLabel;
            ASSERT_TRUE(field && button);
            CompileAll();
            TFakePort *port = Connect();
            std::size_t clicks = 0;
            for (const QSize size : sizes) {
                e->resize(size);
                const std::string at = QStringLiteral("at %1 x %2").arg(size.width()).arg(size.height()).toStdString();
                const QRect inside = e->InsideFrame();
                if (inside.isEmpty())
                    continue;
                const QRect b = button->geometry();
                EXPECT_TRUE(e->rect().contains(b)) << at;
                const int least = std::min({MinSendButtonSide, inside.width(), inside.height()});
                EXPECT_GE(std::min(b.width(), b.height()), least) << at;
                ASSERT_EQ(e->childAt(b.center()), button) << at << ": the button is out of reach";
                const bool room = inside.width() >= MinSendButtonSide + field->LeastWidth() + 1 &&
                                  inside.height() >= field->LineHeight() + 2;
                const QString shown = field->ShownText();
                if (room) {
                    EXPECT_TRUE(shown == text || (number && !shown.isEmpty() && NumberOverflowMark.startsWith(shown)))
                        << at << ": the field shows \"" << shown.toStdString() << "\"";
                }
                if (named && !(name->isVisible() && name->text().contains("Pumpe"))) {
                    const QStringList tips = ReachableTips(e);
                    EXPECT_TRUE(tips.filter("Pumpe").size() > 0) << at << ": the name gave way without a mark";
                }
                QTest::mouseClick(button, Qt::LeftButton);
                EXPECT_EQ(AnimColors(e), std::vector<TColor>{Sent}) << at;
                qDeleteAll(e->findChildren<TAnim *>(Qt::FindDirectChildrenOnly));
                // The send queue drops frames beyond a hundred waiting.
                if (++clicks % 50 == 0)
                    SentFrames(port, clicks);
            }
            EXPECT_EQ(SentFrames(port, clicks), TFrames(clicks, frame));
            EndRun();
            delete e;
        }
}


