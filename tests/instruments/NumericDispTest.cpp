#include "InstrumentFixture.h"
#include "VisualOrder.h"
#include "uPMNumericDisp.h"

#include <QHash>
#include <QImage>
#include <QLabel>
#include <cmath>

using NumericDisp = InstrumentTest;

namespace {

std::string Shown(const TPMNumericDisp *d)
{
    return d->ValueLabel->text().toStdString();
}

// The first column that holds a pixel other than the background, the colour most
// pixels have; the width when there is none.
int FirstInkColumn(const QImage &shot)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (shot.pixel(x, y) != background)
                return x;
    return shot.width();
}

} // namespace

TEST_F(NumericDisp, NewDisplayDefaults)
{
    TPMNumericDisp *d = TPMNumericDisp::ElemCreate();
    EXPECT_EQ(d->ElementType, 2);
    EXPECT_EQ(d->GetTypeName(), "PMNumericDisp");
    EXPECT_EQ(d->IOMode, IOModeInput);
    EXPECT_EQ(d->size(), QSize(200, 40));
    EXPECT_EQ(Shown(d), "0");
    EXPECT_TRUE(d->NameLabel->text().isEmpty());
    EXPECT_TRUE(d->IsValueNumeric());
    EXPECT_EQ(d->ValueLabel->font().pointSize(), 12);
    EXPECT_EQ(d->ValueLabel->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(ActiveSheet->ElementList, std::vector<TPMElement *>{d});
    TPMElement::BuildRefreshList();
    EXPECT_EQ(TPMElement::RefreshList, std::vector<TPMElement *>{d});
}

TEST_F(NumericDisp, NumberTextCutsPadsAndAddsTheUnit)
{
    struct TCase {
        int decimal;
        bool fixed;
        bool showUnit;
        double value;
        std::string shown;
    };
    const TCase cases[] = {
        {2, false, false, 3.14159, "3.14"}, {2, false, false, 2, "2"},
        {2, false, false, 2.5, "2.5"},      {2, true, false, 2, "2.00"},
        {2, true, false, 2.5, "2.50"},      {0, false, false, 9.99, "9"},
        {2, true, true, 12.3, "12.30" + Iso("V").toStdString()}, {2, false, true, -1.005, "-1.00" + Iso("V").toStdString()},
        {3, false, false, 1.5e20, "1.5E+20"}, {2, false, false, NAN, "nan"},
    };
    TPMNumericDisp *d = TPMNumericDisp::ElemCreate();
    std::string unit = "V";
    d->SetUnit(unit);
    for (const TCase &c : cases) {
        int decimal = c.decimal;
        bool fixed = c.fixed, showUnit = c.showUnit;
        d->SetDecimal(decimal);
        d->SetFixedDecimal(fixed);
        d->SetShowUnit(showUnit);
        d->SetValue(c.value);
        TPMElement::RefreshAll(); // the display is not on the list before a compile
        d->Refresh();
        EXPECT_EQ(Shown(d), c.shown) << c.value << " decimals " << c.decimal;
        EXPECT_FALSE(d->IsChanged());
    }
}

// A formula's not-a-number shows in one spelling, whatever its sign bit, with
// the display's fixed decimals or without.
TEST_F(NumericDisp, NotANumberShowsAsNan)
{
    TPMNumericDisp *d = TPMNumericDisp::ElemCreate();
    int decimals = 3;
    for (bool fixed : {true, false}) {
        d->SetDecimal(decimals);
        d->SetFixedDecimal(fixed);
        for (double nan : {std::nan(""), -std::nan("")}) {
            d->SetValue(nan);
            d->Refresh();
            EXPECT_EQ(Shown(d), "nan") << (std::signbit(nan) ? "-" : "+") << (fixed ? " fixed" : "");
        }
    }
}

TEST_F(NumericDisp, SettersClampAndCutTheirValues)
{
    TPMNumericDisp *d = TPMNumericDisp::ElemCreate();
    d->SetValue(1.23456);
    for (auto [in, stored] : {std::pair{25, 20}, {-1, 0}, {4, 4}}) {
        int v = in, back = -5;
        d->SetDecimal(v);
        d->GetDecimal(back);
        EXPECT_EQ(v, stored);
        EXPECT_EQ(back, stored);
    }
    EXPECT_EQ(Shown(d), "1.2345"); // the new decimals show at once
    std::string unit = "Kilowattstunden", back;
    d->SetUnit(unit);
    d->GetUnit(back);
    EXPECT_EQ(back, "Kilowattst");
}

TEST_F(NumericDisp, ATextKeepsTheNumberAndTheValueResetShowsZero)
{
    TPMNumericDisp *d = TPMNumericDisp::ElemCreate();
    d->SetValue(7.5);
    d->Refresh();
    d->SetStrValue("Hallo");
    d->Refresh();
    EXPECT_EQ(Shown(d), "7.5");
    d->Reset();
    EXPECT_EQ(Shown(d), "0");
    EXPECT_EQ(d->GetValue(), 0);
}

TEST_F(NumericDisp, NameAndFormulaGoLeftOfTheNumber)
{
    TPMNumericDisp *d = TPMNumericDisp::ElemCreate();
    std::string name = "Temp", source = "#5+1";
    d->SetDenom(name);
    d->SetSource(source);
    EXPECT_TRUE(d->NameLabel->text().isEmpty());
    struct TCase {
        bool showName, showSource;
        QString caption;
    };
    for (const TCase &c : {TCase{true, false, Iso("Temp") + "="}, TCase{false, true, Iso("#5+1") + "="},
                           TCase{true, true, Iso("Temp") + "=" + Iso("#5+1") + "="}, TCase{false, false, ""}}) {
        bool n = c.showName, s = c.showSource;
        d->SetShowName(n);
        d->SetShowSource(s);
        EXPECT_EQ(d->NameLabel->text(), c.caption);
        const int w = GetTextWidth(c.caption, d->NameLabel->font());
        EXPECT_EQ(d->NameLabel->geometry(), QRect(9, 6, w, 28));
        EXPECT_EQ(d->ValueLabel->geometry(), QRect(w + 3, 6, 188 - w, 28));
    }
    // A name too long for the line gives way to the number.
    bool on = true;
    std::string longName(32, 'W');
    d->SetDenom(longName);
    d->SetShowName(on);
    ExpectCaptionLine(d->NameLabel, d->ValueLabel, Iso(longName.c_str()) + "=", "0", true);
    EXPECT_TRUE(d->NameLabel->text().contains(QChar(0x2026)));
    EXPECT_EQ(d->NameLabel->width(), GetTextWidth(d->NameLabel->text(), d->NameLabel->font()));
}

// A number that does not fit is never shown cut, for its right part reads as
// another number: the name gives way first, then the unit, and then the number
// shows "###".
TEST_F(NumericDisp, ANumberIsShownWholeOrAsAnOverflowMark)
{
    TPMNumericDisp *d = TPMNumericDisp::ElemCreate();
    std::string name = "Formula", unit = "V";
    bool on = true;
    d->SetDenom(name);
    d->SetShowName(on);
    d->SetUnit(unit);
    d->SetShowUnit(on);
    TFont font{d->ValueLabel->font(), 0};
    font.Font.setPointSize(16);
    font.Font.setBold(true);
    d->SetFont(font);
    const QFont shownFont = d->ValueLabel->font();
    struct TCase {
        int width;
        double value;
        QString number, shown; // whole, and as shown
    };
    const int needed = GetTextWidth("173.72V", shownFont) + 2 * 6 + 6;
    const int bareNeeded = GetTextWidth("173.72", shownFont) + 2 * 6 + 6;
    const QString big = "173.72" + Iso("V"), small = "54.42" + Iso("V");
    for (const TCase &c : {TCase{400, 173.72, big, big}, TCase{200, 173.72, big, big},
                           TCase{200, 54.42, small, small}, TCase{needed, 173.72, big, big},
                           TCase{needed, 54.42, small, small}, TCase{needed - 1, 173.72, big, "173.72"},
                           TCase{needed - 1, 54.42, small, small}, TCase{bareNeeded, 173.72, big, "173.72"},
                           TCase{bareNeeded - 1, 173.72, big, NumberOverflowMark}}) {
        d->resize(c.width, 40);
        d->SetValue(c.value);
        d->Refresh();
        ExpectCaptionLine(d->NameLabel, d->ValueLabel, Iso("Formula") + "=", c.number, c.shown);
        const std::string where = std::to_string(c.width) + " " + c.number.toStdString();
        const int nameRight = d->NameLabel->x() + d->NameLabel->width();
        EXPECT_EQ(d->NameLabel->width(), GetTextWidth(d->NameLabel->text(), shownFont)) << where;
        if (c.width == 400) {
            EXPECT_EQ(d->NameLabel->text(), Iso("Formula") + "=");
        }

        // As painted: the number's ink starts right of the name, so no glyph is cut
        // at the value label's left edge, under the name.
        EXPECT_GE(d->ValueLabel->x() + FirstInkColumn(d->ValueLabel->grab().toImage()), nameRight) << where;
    }
    // Too narrow even for the mark: the name goes, and the mark gives way a sign at
    // a time, each shown whole inside the frame, for a sign cut at the label's edge
    // reads as another character (":##").
    d->SetValue(173.72);
    d->Refresh();
    for (int width = needed; width >= 10; --width) {
        d->resize(width, 40);
        const QString shown = d->ValueLabel->text();
        const std::string where = std::to_string(width) + " \"" + shown.toStdString() + "\"";
        EXPECT_TRUE(shown == big || shown == "173.72" || NumberOverflowMark.startsWith(shown)) << where;
        const int textLeft = d->ValueLabel->geometry().right() + 1 - GetTextWidth(shown, shownFont);
        if (!shown.isEmpty()) {
            EXPECT_GE(textLeft, d->ValueLabel->x()) << where;
            EXPECT_GE(textLeft, d->FrameWidth()) << where;
        }
        EXPECT_LE(d->ValueLabel->geometry().right() + 1, width - d->FrameWidth()) << where;
    }
    d->resize(40, 40);
    EXPECT_EQ(d->ValueLabel->text(), "#");
    EXPECT_TRUE(d->NameLabel->text().isEmpty());
}

// A name too narrow for even its ellipsis is left out, and a label of no width
// has no place to point at: the name and the formula show with the number in the
// tooltip of the number, which the pointer can reach. The name gives way first,
// then the unit, in width or in height, and the number last: at every width and
// font size, where the number fits the line it shows, with its unit where that
// fits too, and beside a number without its unit no name shows.
TEST_F(NumericDisp, ANameLeftOutInWidthShowsInTheNumbersTooltip)
{
    const QString caption = Iso("Druck Kessel 2 #999") + "=" + Iso("#900") + "=", bare = "42.5";
    for (const char *unitText : {"bar", "m³/h"})
        for (const int points : {10, 16, 20, 24, 28}) {
            TPMNumericDisp *d = TPMNumericDisp::ElemCreate();
            std::string name = "Druck Kessel 2 #999", source = "#900", unit = unitText;
            bool on = true;
            d->SetDenom(name);
            d->SetSource(source);
            d->SetUnit(unit);
            d->SetShowName(on);
            d->SetShowSource(on);
            d->SetShowUnit(on);
            TFont font{d->ValueLabel->font(), 0};
            font.Font.setPointSize(points);
            d->SetFont(font);
            d->SetValue(42.5);
            d->Refresh();
            const QString number = bare + Iso(unitText);
            QLabel *value = d->ValueLabel;
            // Whether a text fits the line beside nothing, in width and in height.
            const auto fits = [&](const QString &text) {
                return GetTextWidth(text, value->font()) <= d->width() - 2 * d->FrameWidth() - 6 &&
                       FitsInHeight(value, text);
            };
            int leftOut = 0;
            for (int width = 10; width <= 200; ++width) {
                d->resize(width, 40);
                const QString shown = value->text(), named = d->NameLabel->text();
                const std::string where = unit + " in " + std::to_string(points) + " pt at " + std::to_string(width) +
                                          " px: \"" + named.toStdString() + "\" \"" + shown.toStdString() + "\"";
                EXPECT_EQ(FullText(value), number) << where;
                EXPECT_TRUE(shown == number || shown == bare || NumberOverflowMark.startsWith(shown)) << where;
                if (fits(bare)) {
                    EXPECT_TRUE(shown == number || shown == bare) << where;
                }
                if (fits(number)) {
                    EXPECT_EQ(shown, number) << where;
                }
                if (shown == bare || shown.isEmpty()) {
                    EXPECT_TRUE(named.isEmpty()) << where;
                }
                if (named.isEmpty()) {
                    ++leftOut;
                    EXPECT_EQ(value->toolTip(), caption + number) << where;
                } else {
                    EXPECT_EQ(value->toolTip(), shown == number ? QString() : number) << where;
                    EXPECT_EQ(d->NameLabel->toolTip(), named == caption ? QString() : caption) << where;
                }
            }
            EXPECT_GT(leftOut, 0) << "the scan never saw the name left out";
            delete d;
        }
}

// Device and user texts are shown as they are, never as markup.
TEST_F(NumericDisp, LabelsShowPlainText)
{
    TPMNumericDisp *d = TPMNumericDisp::ElemCreate();
    d->resize(300, 40); // room for the whole name
    std::string name = "<b>Temp</b>", unit = "<i>C";
    bool on = true;
    d->SetDenom(name);
    d->SetShowName(on);
    d->SetUnit(unit);
    d->SetShowUnit(on);
    d->SetValue(1);
    d->Refresh();
    for (QLabel *label : {d->ValueLabel, d->NameLabel})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(d->NameLabel->text(), Iso("<b>Temp</b>") + "=");
    EXPECT_EQ(Shown(d), ("1" + Iso("<i>C")).toStdString());
}

TEST_F(NumericDisp, FontReachesBothLabels)
{
    TPMNumericDisp *d = TPMNumericDisp::ElemCreate();
    TFont font{d->ValueLabel->font(), 0x0000FF};
    font.Font.setPointSize(20);
    font.Font.setBold(true);
    d->SetFont(font);
    TFont back;
    d->GetFont(back);
    EXPECT_EQ(back.Color, 0x0000FFu);
    EXPECT_EQ(back.Font.pointSize(), 20);
    EXPECT_TRUE(d->NameLabel->font().bold());
    EXPECT_EQ(TextColor(d->NameLabel), 0x0000FFu);
}

// The whole receive road: a frame through the hub, the compiled formula, the
// 400 ms refresh.
TEST_F(NumericDisp, FramesThroughTheHubShowTheFormulaResult)
{
    TPMNumericDisp *d = TPMNumericDisp::ElemCreate();
    std::string source = "#5+1";
    d->SetSource(source);
    CompileAll();
    ASSERT_TRUE(d->SourceOK);
    Receive("#5F12,3;");
    EXPECT_EQ(Shown(d), "0"); // shown by the next refresh only
    TPMElement::RefreshAll();
    EXPECT_EQ(Shown(d), "13.3");
    Receive("#5SText;");
    Receive("#6F1;");
    TPMElement::RefreshAll();
    EXPECT_EQ(Shown(d), "13.3");
}
