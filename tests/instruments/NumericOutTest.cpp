#include "InstrumentFixture.h"
#include "InstrumentScan.h"
#include "SaveSetHelpers.h"
#include "VisualOrder.h"
#include "uEditMode.h"
#include "uPMNumericOut.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using NumericOut = InstrumentTest;
using TFrames = std::vector<std::string>;

namespace {

TPMNumericOut *NewNumberSender(const std::string &source, const QString &text)
{
    TPMNumericOut *n = TPMNumericOut::ElemCreate();
    std::string src = source;
    n->SetSource(src);
    n->Edit->setText(text);
    return n;
}

} // namespace

TEST_F(NumericOut, NewSenderDefaultsAndLayout)
{
    TPMNumericOut *n = TPMNumericOut::ElemCreate();
    EXPECT_EQ(n->ElementType, 14);
    EXPECT_EQ(n->GetTypeName(), "PMNumericOut");
    EXPECT_EQ(n->IOMode, IOModeOutput);
    EXPECT_EQ(n->Edit->text(), "0");
    EXPECT_EQ(n->Edit->font().pointSize(), 9);
    EXPECT_EQ(n->Frame()->BrushColor(), 0xF0F0F0u);
    EXPECT_TRUE(n->IsValueNumeric());
    EXPECT_EQ(n->Edit->geometry(), QRect(6, 6, 160, 28));
    EXPECT_EQ(n->SendButton->geometry(), QRect(166, 6, 28, 28));
    EXPECT_EQ(n->SendButton->iconSize(), QSize(24, 24));

    // A unit narrows the field by its width plus 8 and stands 3 pixels before the button.
    std::string unit = "bar";
    bool on = true;
    n->SetUnit(unit);
    n->SetShowUnit(on);
    const int uw = GetTextWidth("bar", n->UnitLabel->font());
    EXPECT_EQ(n->UnitWidth, uw);
    EXPECT_EQ(n->UnitLabel->text(), "bar");
    EXPECT_EQ(n->UnitLabel->geometry(), QRect(163 - uw, 9, uw, 25));
    EXPECT_EQ(n->Edit->geometry(), QRect(6, 6, 160 - uw - 8, 28));

    // Name and output come before the field as "Soll#5=".
    std::string name = "Soll";
    std::string source = "#5";
    n->SetDenom(name);
    n->SetSource(source);
    n->SetShowName(on);
    n->SetShowSource(on);
    EXPECT_EQ(n->NameLabel->text(), Iso("Soll") + Iso("#5") + "=");
    const int nw = GetTextWidth("Soll#5=", n->NameLabel->font());
    EXPECT_EQ(n->Edit->x(), 9 + nw + 5);
}

// A name too long for the line gives way, elided, before the field is too narrow
// for the number typed in it; the field keeps the room it needs as the number grows.
TEST_F(NumericOut, ANameGivesWayToTheNumberInTheField)
{
    TPMNumericOut *n = NewNumberSender("#5", "12");
    std::string name = "Sollwert Temperatur Kessel";
    bool on = true;
    n->SetDenom(name);
    n->SetShowName(on);
    // Whether the field shows its whole text: the cursor moved from the first
    // character to behind the last travels the text's whole width; a field too
    // narrow scrolls on the way, as it paints.
    auto cursorX = [n] {
        n->Edit->grab();
        return n->Edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    };
    auto showsWholeText = [n, cursorX] {
        n->Edit->home(false);
        const int start = cursorX();
        n->Edit->end(false);
        return cursorX() - start == GetTextWidth(n->Edit->text(), n->Edit->font());
    };
    for (const QString &text : {QStringLiteral("12"), QStringLiteral("123456,789"), QStringLiteral("-1,5e-12")}) {
        n->Edit->setText(text);
        EXPECT_TRUE(showsWholeText()) << text.toStdString();
        EXPECT_EQ(FullText(n->NameLabel), "Sollwert Temperatur Kessel");
        EXPECT_TRUE(n->NameLabel->text().endsWith(QChar(0x2026))) << text.toStdString();
        EXPECT_LE(n->NameLabel->x() + GetTextWidth(n->NameLabel->text(), n->NameLabel->font()), n->Edit->x());
    }
    n->resize(400, 40);
    EXPECT_EQ(n->NameLabel->text(), "Sollwert Temperatur Kessel");
    // Too narrow even alone, the field takes the whole line and shows the overflow
    // mark; while it is edited it scrolls, as a typed text may.
    n->resize(80, 40);
    EXPECT_TRUE(n->NameLabel->text().isEmpty());
    EXPECT_EQ(n->Edit->x(), 6);
    EXPECT_EQ(n->Edit->ShownText(), NumberOverflowMark);
    RunSheet->activateWindow();
    n->Edit->setFocus();
    ASSERT_TRUE(PollUntil([n] {
        QCoreApplication::processEvents();
        return n->Edit->hasFocus();
    }));
    EXPECT_EQ(n->Edit->ShownText(), n->Edit->text());
    EXPECT_FALSE(showsWholeText());
}

// The name gives way only where that lets the number show whole: beside a number
// too wide for the line even without the name, the field shows the overflow mark
// and the name keeps its place, on the run page and in the edit page's picture,
// also after the instrument is widened.
TEST_F(NumericOut, ANameKeepsItsPlaceBesideTheOverflowMark)
{
    TEditPanel::InitEditMode(RunSheet.get());
    TSheet::SwitchToEditMode();
    const QString number = "-1234567890123.25";
    TPMNumericOut *n = NewNumberSender("#5", number);
    std::string name = "Soll";
    bool on = true;
    n->SetDenom(name);
    n->SetShowName(on);
    const int f = n->FrameWidth(), button = n->height() - 2 * f;
    // Just wide enough for the whole number once the name has given way.
    const int alone = 2 * f + button + n->Edit->NeededWidth();
    ASSERT_LT(160, alone);
    struct TCase {
        int width;
        bool nameShown, numberWhole;
    };
    const TCase cases[] = {{160, true, false}, {alone, false, true}, {alone - 1, true, false},
                           {alone + 60, true, true}, {160, true, false}};
    TEditComp *proxy = TEditComp::For(n);
    ASSERT_NE(proxy, nullptr);
    for (const TCase &c : cases) {
        const std::string where = std::to_string(c.width) + " px";
        int width = c.width;
        n->SetSizeX(width);
        EXPECT_EQ(n->NameLabel->text() == "Soll", c.nameShown) << where;
        EXPECT_EQ(n->Edit->ShownText(), c.numberWhole ? number : NumberOverflowMark) << where;
        const QString tip = c.nameShown ? number : Iso("Soll") + " " + Isolated(number);
        EXPECT_EQ(n->Edit->toolTip(), c.numberWhole && c.nameShown ? QString() : tip) << where;
        for (QWidget *page : {static_cast<QWidget *>(n), static_cast<QWidget *>(proxy)})
            EXPECT_EQ(InkIn(Painted(page), n->NameLabel->geometry()) > 0, c.nameShown)
                << where << (page == proxy ? " on the edit page" : " on the run page");
    }
    TEditPanel::DoneEditMode();
}

// While edited, a number too wide for the field scrolls with the cursor, and its
// first signs stay in view before the part scrolled out, so that a long negative
// number never reads as a positive one, nor as one that starts otherwise.
TEST_F(NumericOut, WhileEditedANumberKeepsItsStartAndSignInView)
{
    TPMNumericOut *n = NewNumberSender("#5", "0");
    n->resize(140, 40);
    RunSheet->activateWindow();
    n->Edit->setFocus();
    ASSERT_TRUE(PollUntil([n] {
        QCoreApplication::processEvents();
        return n->Edit->hasFocus();
    }));
    TNumberField *field = n->Edit;
    auto editedAtEnd = [field](const QString &text) {
        field->setText(text);
        field->end(false);
        return Painted(field);
    };
    // The field's left part, away from the cursor at the number's end, as painted:
    // it begins as a field holding only the pinned start would.
    const QImage negative = editedAtEnd("-1234567890123.25");
    ASSERT_GT(field->NeededWidth(), field->width());
    EXPECT_EQ(field->PinnedStart(), QString("-1") + QChar(0x2026));
    QLineEdit holdingStart(field->PinnedStart(), n);
    holdingStart.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    holdingStart.setFont(field->font());
    holdingStart.setPalette(field->palette());
    holdingStart.setGeometry(field->geometry());
    const QRect start(3, 3, GetTextWidth(holdingStart.text(), field->font()) - 1, field->height() - 6);
    EXPECT_GT(InkIn(negative, start), 0);
    EXPECT_EQ(negative.copy(start), Painted(&holdingStart).copy(start));
    EXPECT_NE(negative.copy(start), editedAtEnd("-9234567890123.25").copy(start));
    // At its start, and once it fits, the number shows as typed, nothing pinned.
    field->home(false);
    field->grab();
    EXPECT_EQ(field->textMargins().left(), 0);
    editedAtEnd("-12.5");
    EXPECT_TRUE(field->PinnedStart().isEmpty());
    EXPECT_EQ(field->textMargins().left(), 0);
}

// A field too narrow for its number, by the instrument's width or its font, shows
// the overflow mark as a field holding the mark would, never the number's tail
// ("3456789.123" for "-123456789.123", ".72" for "173.72", "le300" for "1e300");
// the tooltip and the send button still have the whole number.
TEST_F(NumericOut, ANumberTooWideForTheFieldShowsTheOverflowMark)
{
    struct TCase {
        int width, points;
        QString text, unit;
        bool fits;
    };
    const TCase cases[] = {
        {200, 9, "-123456789.123", "", true},  {130, 9, "-123456789.123", "", false},
        {200, 9, "173.72", "°C", true},        {90, 9, "173.72", "°C", false},
        {120, 9, "1e300", "", true},           {80, 20, "1e300", "", false},
        {60, 9, "7", "", true},                {80, 28, "-12", "", false},
    };
    for (const TCase &c : cases) {
        const std::string where = c.text.toStdString() + " at " + std::to_string(c.width) + " px, " +
                                  std::to_string(c.points) + " pt";
        TPMNumericOut *n = NewNumberSender("#5", c.text);
        TFont font{n->Edit->font(), 0};
        font.Font.setPointSize(c.points);
        n->SetFont(font);
        std::string unit = c.unit.toStdString();
        bool on = !unit.empty();
        n->SetUnit(unit);
        n->SetShowUnit(on);
        n->resize(c.width, 40);
        TNumberField *field = n->Edit;
        const QString shown = field->ShownText();
        EXPECT_EQ(shown == c.text, c.fits) << where << ": \"" << shown.toStdString() << "\"";
        EXPECT_EQ(field->toolTip(), c.fits ? QString() : c.text) << where;
        if (!c.fits) {
            EXPECT_FALSE(shown.isEmpty()) << where;
            EXPECT_TRUE(NumberOverflowMark.startsWith(shown)) << where << ": \"" << shown.toStdString() << "\"";
            // As painted: the field looks as one whose text is the mark.
            const QImage painted = field->grab().toImage();
            bool looksLikeMark = false;
            for (QString mark = NumberOverflowMark; !mark.isEmpty(); mark.chop(1)) {
                QLineEdit holdingMark(mark, n);
                holdingMark.setAlignment(field->alignment());
                holdingMark.setFont(field->font());
                holdingMark.setPalette(field->palette());
                holdingMark.setGeometry(field->geometry());
                looksLikeMark = looksLikeMark || painted == holdingMark.grab().toImage();
            }
            EXPECT_TRUE(looksLikeMark) << where;
        }

        CompileAll();
        TFakePort *port = Connect();
        QTest::mouseClick(n->SendButton, Qt::LeftButton);
        EXPECT_EQ(DrainedFrames(port, 1), TFrames{"#5F" + c.text.toStdString() + ";"}) << where;
        EndRun();
        delete n;
    }
}

// The typed text goes out as typed, with only its first separator replaced by
// the one the settings chose; a text that is no number is never queued.
TEST_F(NumericOut, SendsTheTypedNumberWithTheSettingsSeparator)
{
    struct TCase {
        QString text;
        char sep;
        TFrames frames;
    };
    const TCase cases[] = {
        {"12,3", '.', {"#5F12.3;"}}, {"12,3", ',', {"#5F12,3;"}}, {"12.3", ',', {"#5F12,3;"}},
        {"1e3", '.', {"#5F1e3;"}},   {"007", '.', {"#5F007;"}},   {"-0.5", ',', {"#5F-0,5;"}},
        {"", '.', {}},               {"-", '.', {}},               {"1,2,3", '.', {}},
        {"1;2", '.', {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + c.sep);
        TSettingsSepGuard sep(c.sep);
        TPMNumericOut *n = NewNumberSender("#5", c.text);
        CompileAll();
        TFakePort *port = Connect();
        QTest::keyClick(n->Edit, Qt::Key_Return);
        EXPECT_EQ(DrainedFrames(port, c.frames.size()), c.frames);
        EXPECT_EQ(AnimColors(n), std::vector<TColor>{c.frames.empty() ? NotCompiled : Sent});
        EXPECT_EQ(n->Edit->text(), c.text);
        EndRun();
        delete n;
    }
}

TEST_F(NumericOut, AnimationTellsTheOutcome)
{
    struct TCase {
        std::string source;
        QString text;
        bool connected, filtered;
        std::vector<TColor> anims;
    };
    const TCase cases[] = {
        {"#5", "1", false, false, {NotSent}},   {"#5", "x", false, false, {NotSent}},
        {"#5+1", "1", true, false, {NotCompiled}}, {"#100", "1", true, true, {NotSent}},
        {"#55", "1", true, true, {Sent}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.source);
        TPMNumericOut *n = NewNumberSender(c.source, c.text);
        CompileAll();
        if (c.connected)
            Connect(c.filtered);
        QTest::mouseClick(n->SendButton, Qt::LeftButton);
        EXPECT_EQ(AnimColors(n), c.anims);
        EndRun();
        delete n;
    }
}

TEST_F(NumericOut, KeyFilterLetsOnlyNumberCharactersIn)
{
    struct TCase {
        bool intOnly;
        QString typed, result;
    };
    const TCase cases[] = {
        {false, "1a,b.eE-x9", "1,.eE-9"},
        {true, "1a,b.eE-x9", "1-9"},
    };
    // Characters that print nothing yet are no editing key stay out too: an
    // emoji (a surrogate pair in one key), a zero-width space, a soft hyphen, a
    // private-use character.
    const QString unseen[] = {QString::fromUtf16(u"\U0001F600"), QString(QChar(0x200B)), QString(QChar(0xAD)),
                              QString(QChar(0xE000))};
    for (const TCase &c : cases) {
        TPMNumericOut *n = NewNumberSender("#5", "");
        bool intOnly = c.intOnly;
        n->SetIntOnly(intOnly);
        QTest::keyClicks(n->Edit, c.typed);
        for (const QString &key : unseen)
            QTest::sendKeyEvent(QTest::Click, n->Edit, Qt::Key_unknown, key, Qt::NoModifier);
        EXPECT_EQ(n->Edit->text(), c.result) << c.intOnly;
        QTest::keyClick(n->Edit, Qt::Key_Backspace);
        QTest::keyClick(n->Edit, Qt::Key_Return);
        EXPECT_EQ(n->Edit->text(), c.result.chopped(1)) << c.intOnly;
        // Delete carries U+007F, as on X11; it edits like backspace.
        QTest::keyClick(n->Edit, Qt::Key_Home);
        QTest::sendKeyEvent(QTest::Click, n->Edit, Qt::Key_Delete, QString(QChar(0x7F)), Qt::NoModifier);
        EXPECT_EQ(n->Edit->text(), c.result.chopped(1).mid(1)) << c.intOnly;
        // Not connected: Enter tried to send and was swallowed.
        EXPECT_EQ(AnimColors(n), std::vector<TColor>{NotSent});
        delete n;
    }
}

TEST_F(NumericOut, ResetKeepsTheTypedText)
{
    TPMNumericOut *n = NewNumberSender("#5", "12,5");
    n->StoreValue(3);
    n->Reset();
    EXPECT_EQ(n->GetValue(), 0);
    EXPECT_EQ(n->Edit->text(), "12,5");
}

TEST_F(NumericOut, SaveSetKeepsEveryValue)
{
    TPMElement::BuildAllLoadSets();
    TPMNumericOut *n = NewNumberSender("#7", "1e3");
    EXPECT_EQ(SavedText(n).substr(0, 13), "PMNUMERICOUT\n");
    EXPECT_EQ(SavedKeys(n), (std::vector<std::string>{"disabled", "denom", "source", "unit", "position", "size",
                                                      "showName", "showSource", "showUnit", "intOnly", "font",
                                                      "bckGndColor", "frameColor", "framewidth", "edittext",
                                                      "showAnim"}));
    std::string name = "Soll", unit = "bar";
    bool on = true, off = false;
    TColor back = 0x123456;
    n->SetDenom(name);
    n->SetUnit(unit);
    n->SetShowName(on);
    n->SetShowUnit(on);
    n->SetIntOnly(on);
    n->SetShowAnim(off);
    n->SetBckGndColor(back);
    TFont font;
    n->GetFont(font);
    font.Font.setPointSize(14);
    font.Color = 0x0000FF;
    n->SetFont(font);
    EXPECT_EQ(n->NameLabel->font().pointSize(), 14);
    EXPECT_EQ(n->UnitLabel->font().pointSize(), 14);
    ExpectCopiesKeepEverySavedValue(n);
    auto *loaded = static_cast<TPMNumericOut *>(LoadedCopy(n));
    EXPECT_EQ(loaded->Edit->text(), "1e3");
    EXPECT_EQ(loaded->UnitLabel->text(), "bar");
    EXPECT_EQ(loaded->UnitLabel->font().pointSize(), 14);
}

// The unit gives way after the name, whole, where the field beside it could show
// neither the number nor a sign of the mark, and the name and the unit give way
// where they are too high for the line: at 60 pixels the unit no longer stands
// over the frame with a field of no width beside it, and in a large font it is not
// cut at its foot. Whatever shows stands whole inside the frame, and what gave way
// shows with the number as the field's tooltip, which the pointer can reach.
TEST_F(NumericOut, AUnitGivesWayAfterTheNameAndNeverStandsOnTheFrame)
{
    struct TCase {
        int width, points;
        bool unit, name;
    };
    const TCase cases[] = {{400, 9, true, true},   {200, 9, true, true},   {60, 9, false, false},
                           {200, 24, false, false}, {400, 24, false, false}};
    const QString number = "-1234567890123.25";
    for (const TCase &c : cases) {
        const std::string where = std::to_string(c.width) + " px, " + std::to_string(c.points) + " pt";
        TPMNumericOut *n = NewNumberSender("#128", number);
        ShowNameChannelAndUnit(n);
        TFont font{n->Edit->font(), 0};
        font.Font.setPointSize(c.points);
        n->SetFont(font);
        n->resize(c.width, 40);
        EXPECT_EQ(n->UnitLabel->text(), c.unit ? "n³/h" : "") << where;
        EXPECT_FALSE(n->Edit->ShownText().isEmpty()) << where;
        EXPECT_GE(n->Edit->x(), n->FrameWidth()) << where;
        const auto texts = ExpectTextsWholeInHeight(n, where);
        EXPECT_EQ(std::any_of(texts.begin(), texts.end(), [](const auto &t) { return t.Text == "n³/h"; }), c.unit)
            << where;
        EXPECT_EQ(n->NameLabel->width() > 0, c.name) << where;
        QStringList tip{number};
        if (!c.name)
            tip.prepend(Iso("Pumpe") + Iso("#128") + "=");
        if (!c.unit)
            tip.append("n³/h");
        // Beside each other, each part is isolated from the others.
        if (tip.size() > 1)
            for (QString &part : tip)
                part = Isolated(part);
        const bool all = c.name && c.unit && n->Edit->ShownText() == number;
        EXPECT_EQ(n->Edit->toolTip(), all ? QString() : tip.join(u' ')) << where;
        EXPECT_TRUE(n->Edit->geometry().intersects(n->rect())) << where;
        delete n;
    }
}

// Too narrow for a sign of the overflow mark beside its button, the sender
// leaves the button the line: the number, the name and the unit are then found
// on the button.
TEST_F(NumericOut, ASenderWhoseButtonTakesTheLineShowsItsNumberOnTheButton)
{
    const QString number = "-1234567890123.25";
    TPMNumericOut *n = NewNumberSender("#128", number);
    ShowNameChannelAndUnit(n);
    n->resize(200, 40);
    EXPECT_TRUE(n->SendButton->toolTip().isEmpty());
    n->resize(30, 100);
    EXPECT_LT(n->Edit->width(), n->Edit->MarkWidth(1));
    const QString name = Isolated(Iso("Pumpe") + Iso("#128") + "=");
    EXPECT_EQ(n->SendButton->toolTip(), name + " " + Isolated(number) + " " + Iso("n³/h"));
    n->Edit->setText("7");
    EXPECT_EQ(n->SendButton->toolTip(), name + " " + Iso("7") + " " + Iso("n³/h")) << "follows the number";
    n->resize(200, 40);
    EXPECT_TRUE(n->SendButton->toolTip().isEmpty());
    delete n;
}
