#include "InstrumentFixture.h"
#include "uPMNumericDisp.h"

#include <QLabel>
#include <cmath>

using NumericDisp = InstrumentTest;

namespace {

std::string Shown(const TPMNumericDisp *d)
{
    return d->ValueLabel->text().toStdString();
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
        {2, true, true, 12.3, "12.30V"},    {2, false, true, -1.005, "-1.00V"},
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

TEST_F(NumericDisp, NameAndFormulaGoLeftAndNarrowTheNumber)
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
    for (const TCase &c : {TCase{true, false, "Temp="}, TCase{false, true, "#5+1="},
                           TCase{true, true, "Temp=#5+1="}, TCase{false, false, ""}}) {
        bool n = c.showName, s = c.showSource;
        d->SetShowName(n);
        d->SetShowSource(s);
        EXPECT_EQ(d->NameLabel->text(), c.caption);
        const int w = GetTextWidth(c.caption, d->NameLabel->font());
        EXPECT_EQ(d->NameLabel->geometry(), QRect(9, 6, w, 28));
        EXPECT_EQ(d->ValueLabel->geometry(), QRect(w + 3, 6, 188 - w, 28));
    }
    bool on = true;
    std::string longName(32, 'W');
    d->SetDenom(longName);
    d->SetShowName(on);
    EXPECT_EQ(d->ValueLabel->width(), 0);
    EXPECT_EQ(d->NameLabel->width(), GetTextWidth(d->NameLabel->text(), d->NameLabel->font()));
}

// Device and user texts are shown as they are, never as markup.
TEST_F(NumericDisp, LabelsShowPlainText)
{
    TPMNumericDisp *d = TPMNumericDisp::ElemCreate();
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
    EXPECT_EQ(d->NameLabel->text(), "<b>Temp</b>=");
    EXPECT_EQ(Shown(d), "1<i>C");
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
