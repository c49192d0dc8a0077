#include "uPMNumericDisp.h"

#include "uConvert.h"
#include "uSheet.h"

#include <QLabel>
#include <algorithm>

namespace {

QLabel *CreateDisplayLabel(QWidget *parent, Qt::Alignment align)
{
    QLabel *label = CreatePlainLabel(parent, align | Qt::AlignVCenter);
    QFont font = label->font();
    font.setPointSize(12);
    label->setFont(font);
    label->setGeometry(8, 8, 184, 24);
    return label;
}

} // namespace

TPMNumericDisp::TPMNumericDisp(QWidget *owner) : TPMElement(owner)
{
    ElementType = TypeCode;
    SetTypeName("PMNumericDisp");
    IOMode = IOModeInput;
    resize(200, 40);
    ValueLabel = CreateDisplayLabel(this, Qt::AlignRight);
    ValueLabel->setText("0");
    NameLabel = CreateDisplayLabel(this, Qt::AlignLeft);
    StoreValue(0);
    SetValueIsNumeric(true);
    CyclicRefresh = true;
    PanelResize(this);
    UpdateEditComp(this);
}

TPMNumericDisp *TPMNumericDisp::ElemCreate()
{
    auto *display = new TPMNumericDisp(ActiveSheet->Surface());
    display->show();
    return display;
}

void TPMNumericDisp::Refresh()
{
    TPMElement::Refresh();
    if (!IsValueNumeric())
        return;
    std::string text = FormatDecimals(FloatToStr(GetValue()), Decimal, FixedDecimal);
    if (ShowUnit)
        text += UnitText;
    ValueLabel->setText(QString::fromStdString(text));
}

// The display has no initial value: the value reset always shows 0.
void TPMNumericDisp::Reset()
{
    StoreValue(0);
    SetValueIsNumeric(true);
    Refresh();
}

void TPMNumericDisp::UpdateCaption()
{
    std::string caption;
    if (ShowName && !GetDenomText().empty())
        caption = GetDenomText() + "=";
    if (ShowSource && !GetSourceText().empty())
        caption += GetSourceText() + "=";
    NameLabel->setText(QString::fromStdString(caption));
    PanelResize(this);
}

// The name keeps its full width; the number gets what is left.
void TPMNumericDisp::PanelResize(QObject *)
{
    const int f = FrameWidth();
    const int labelHeight = height() - 2 * f;
    const int nameWidth = GetTextWidth(NameLabel->text(), NameLabel->font());
    NameLabel->setGeometry(f + 3, f, nameWidth, labelHeight);
    ValueLabel->setGeometry(nameWidth + f - 3, f, std::max(0, width() - 2 * f - nameWidth), labelHeight);
}

void TPMNumericDisp::SetDecimal(int &v)
{
    Clamp(v, 0, MaxDecimal);
    Decimal = v;
    SetValue(GetValue());
    Refresh();
    UpdateEditComp(this);
}

void TPMNumericDisp::SetFixedDecimal(bool &b)
{
    FixedDecimal = b;
    Refresh();
    UpdateEditComp(this);
}

void TPMNumericDisp::SetUnit(std::string &s)
{
    UnitText = CutToChars(s, MaxUnitLength);
    Refresh();
    UpdateEditComp(this);
}

void TPMNumericDisp::SetShowUnit(bool &b)
{
    ShowUnit = b;
    Refresh();
    UpdateEditComp(this);
}

void TPMNumericDisp::SetShowName(bool &b)
{
    ShowName = b;
    UpdateCaption();
    UpdateEditComp(this);
}

void TPMNumericDisp::SetShowSource(bool &b)
{
    ShowSource = b;
    UpdateCaption();
    UpdateEditComp(this);
}

void TPMNumericDisp::GetLabelFont(QFont &font, TColor &color) const
{
    font = ValueLabel->font();
    color = TextColor(ValueLabel);
}

void TPMNumericDisp::SetLabelFont(const QFont &font, TColor color)
{
    for (QLabel *label : {ValueLabel, NameLabel}) {
        QFont copy = label->font();
        CopyFont(copy, font);
        label->setFont(copy);
        SetTextColor(label, color);
    }
    PanelResize(this);
    UpdateEditComp(this);
}
