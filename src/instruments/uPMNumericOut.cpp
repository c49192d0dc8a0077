#include "uPMNumericOut.h"

#include "uConvert.h"
#include "uFaceButton.h"
#include "uGraphicTools.h"
#include "uPMStringSend.h"
#include "uPropertyEditor.h"
#include "uSendAnim.h"
#include "uTerminal.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace upmnumericout {
const TResString snumotitel("upmnumericout.snumotitel", "Numerische Ausgabe");
const TResString snumonatval("upmnumericout.snumonatval", "Nur Ganzzahlen");
const TResString snumodescr("upmnumericout.snumodescr",
    "Zur Ausgabe von Zahlenwerten an den angegebenen Kanal. Die Formatierung erfolgt als Zahlenwert (F). "
    "Bsp: Ausgang \"#5\" führt mit Eingabe von 12,3 zum Befehl \"#5F12,3;\"");
} // namespace upmnumericout

namespace {

void SetPointSize(QWidget *w, int size)
{
    QFont font = w->font();
    font.setPointSize(size);
    w->setFont(font);
}

QLabel *CreateSideLabel(QWidget *parent, Qt::Alignment align)
{
    QLabel *label = CreatePlainLabel(parent, align | Qt::AlignTop);
    SetPointSize(label, 9);
    return label;
}

} // namespace

TEEListing *TPMNumericOut::Listing = nullptr;
TFLSet *TPMNumericOut::LoadSet = nullptr;

TPMNumericOut::TPMNumericOut(QWidget *owner) : TPMAnimElement(owner)
{
    ElementType = TypeCode;
    SetTypeName("PMNumericOut");
    IOMode = IOModeOutput;
    PMFileLoadSet = LoadSet;
    resize(200, 40);
    Frame()->SetBrushColor(0xF0F0F0);
    Edit = new TNumberField(this);
    LimitToSendText(Edit);
    Edit->setGeometry(8, 8, width() - 16, height() - 16);
    SetPointSize(Edit, 9);
    Edit->installEventFilter(this);
    UnitLabel = CreateSideLabel(this, Qt::AlignRight);
    NameLabel = CreateSideLabel(this, Qt::AlignLeft);
    SendButton = new TFaceButton(this);
    SendButton->setGeometry(8, 8, width() - 16, height() - 16);
    connect(SendButton, &QPushButton::clicked, this, &TPMNumericOut::SendClick);
    connect(Edit, &QLineEdit::textChanged, this, [this] { PanelResize(this); });
    PanelResize(this);
    UpdateEditComp(this);
    StoreValue(0);
    SetValueIsNumeric(true);
}

// The field is what the user typed; only the stored value goes back to 0.
void TPMNumericOut::Reset()
{
    StoreValue(0);
    Refresh();
}

void TPMNumericOut::UpdateCaption()
{
    TCaption caption;
    if (ShowName)
        caption.Outside(GetDenomText());
    if (ShowSource && !GetSourceText().empty())
        caption.Outside(GetSourceText()).Own("=");
    SetWholeText(NameLabel, caption.Text());
    UnitWidth = ShowUnit ? GetTextWidth(QString::fromStdString(UnitText), UnitLabel->font()) : 0;
    PanelResize(this);
}

// The field and its button are what the sender is for. The button is square, as
// high as the line, but leaves the field the room for the overflow mark, which
// shows wherever the number does not; taller than wide, the field comes first
// and the button takes what is left. The name gives way, elided, only where that
// lets the field show its whole number. A number too wide for the line even
// without the name shows the overflow mark, and the name keeps the room it has
// beside the mark, so that senders side by side can still be told apart. The
// unit gives way after the name, whole, where the field beside it could show
// neither the number nor a sign of the mark. A name or unit too high for the
// line gives way too. What gave way whole shows with the number as the field's
// tooltip, where the pointer can reach it.
void TPMNumericOut::PanelResize(QObject *)
{
    const int f = FrameWidth(), w = width(), h = height();
    const int lineHeight = std::max(0, h - 2 * f);
    const int side = SendButtonSide(lineHeight, std::max(0, w - 2 * f), Edit->LeastWidth());
    SendButton->setGeometry(w - f - side, f + (lineHeight - side) / 2, side, side);
    const int lineRight = w - f - side;
    UnitLabel->setGeometry(lineRight - 3 - UnitWidth, f + 3, UnitWidth, h - 2 * f - 3);
    const QString unit = QString::fromStdString(UnitText);
    const int whole = Edit->NeededWidth(), mark = Edit->MarkWidth();
    const int besideUnit = UnitLabel->x() - 5 - f;
    const bool unitShown = UnitWidth > 0 && FitsInHeight(UnitLabel, unit) &&
                           std::min(whole, Edit->MarkWidth(1)) <= besideUnit;
    UnitLabel->setText(unitShown ? unit : QString());
    const int editRight = unitShown ? UnitLabel->x() - 5 : lineRight;
    const int fieldNeeds = whole <= editRight - f ? whole : mark;
    NameLabel->setGeometry(f + 3, f + 3, NameLabel->width(), h - 2 * f - 3);
    const int nameWidth = ElideLabel(NameLabel, editRight - fieldNeeds - (f + 3) - 5);
    NameLabel->resize(nameWidth, NameLabel->height());
    const int editLeft = nameWidth < 1 ? f : NameLabel->x() + nameWidth + 5;
    Edit->setGeometry(editLeft, f, std::max(0, editRight - editLeft), h - 2 * f);
    const QString nameLeftOut = nameWidth < 1 ? FullText(NameLabel) : QString();
    Edit->SetLeftOutBeside(nameLeftOut, UnitWidth > 0 && !unitShown ? unit : QString());
    // Too narrow for even a sign of the mark beside the button, the field leaves
    // the button to carry what it has no room to show.
    ShowFieldOnButton(SendButton, Edit, Edit->width() >= Edit->MarkWidth(1));
    ShowSendGlyph(SendButton);
}

void TPMNumericOut::SendClick()
{
    const std::string text = Edit->text().toStdString();
    bool ok = false;
    StrToFloatCheck(ToSystemDecSep(text), ok);
    if (!ok && Terminal && Terminal->Connected && SourceOK) {
        PlayAnim(AnimNotCompiled);
        return;
    }
    SendPayload(NumberPayload(text));
}

// Digits, "-" and the editing keys (backspace, Delete, which X11 sends as
// U+007F, and the control characters of Ctrl shortcuts) always pass; the
// separators and the exponent letter only without IntOnly; Enter sends and is
// swallowed, as is every other character, also those that print nothing
// (surrogate halves, format and private-use characters).
bool TPMNumericOut::EditKeyPress(QChar key)
{
    if (key.isDigit() && key.unicode() < 128)
        return true;
    if (key == u'-' || (key.category() == QChar::Other_Control && key != u'\r'))
        return true;
    if (key == u'\r')
        SendClick();
    if (IntOnly)
        return false;
    return key == u',' || key == u'.' || key == u'e' || key == u'E';
}

bool TPMNumericOut::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        QString text = key->text();
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            text = QStringLiteral("\r");
        for (QChar c : text)
            if (!EditKeyPress(c))
                return true;
    }
    return TPMAnimElement::eventFilter(watched, event);
}

void TPMNumericOut::SetUnit(std::string &s)
{
    UnitText = CutToChars(s, MaxUnitLength);
    UpdateCaption();
    UpdateEditComp(this);
}

void TPMNumericOut::GetFont(TFont &f) { GetControlFont(Edit, f); }

void TPMNumericOut::SetFont(TFont &f)
{
    for (QWidget *w : std::initializer_list<QWidget *>{Edit, NameLabel, UnitLabel})
        SetControlFont(w, f);
    UpdateCaption();
    UpdateEditComp(this);
}

void TPMNumericOut::GetEditText(std::string &s)
{
    s = Edit->text().toStdString();
}

void TPMNumericOut::SetEditText(std::string &s)
{
    Edit->setText(QString::fromStdString(CutToEditLength(s, MaxSendTextLength)));
    UpdateEditComp(this);
}

void TPMNumericOut::BuildListing()
{
    using C = TPMNumericOut;
    BeginListing(Listing, upmnumericout::snumotitel);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmname, upmcontrols::spmshow, &C::GetDenom, &C::SetDenom,
                             &C::GetShowName, &C::SetShowName);
    TEEEAusgangUAuswahl::Add(&C::GetSource, &C::SetSource, &C::GetShowSource, &C::SetShowSource);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmunit, upmcontrols::spmshow, &C::GetUnit, &C::SetUnit,
                             &C::GetShowUnit, &C::SetShowUnit);
    TEEELinie::Add();
    AddGeometryRows();
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(upmnumericout::snumonatval, QString(), &C::GetIntOnly, &C::SetIntOnly);
    TEEEAuswahlFeld::Add(upmcontrols::spmanimation, upmcontrols::spmshow, &C::GetShowAnim, &C::SetShowAnim);
    TEEELinie::Add();
    TEEEFont::Add(upmcontrols::spmfont, &C::GetFont, &C::SetFont);
    TEEEFarbe::Add(upmcontrols::spmbackcol, &C::GetBckGndColor, &C::SetBckGndColor);
    AddFrameRows();
    TEEListing::Finish(Listing, 100, upmnumericout::snumodescr);
}

void TPMNumericOut::BuildLoadSet()
{
    using C = TPMNumericOut;
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMNUMERICOUT", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.String("source", &C::GetSource, &C::SetSource);
    b.String("unit", &C::GetUnit, &C::SetUnit);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    b.Bool("showName", &C::GetShowName, &C::SetShowName);
    b.Bool("showSource", &C::GetShowSource, &C::SetShowSource);
    b.Bool("showUnit", &C::GetShowUnit, &C::SetShowUnit);
    b.Bool("intOnly", &C::GetIntOnly, &C::SetIntOnly);
    b.Font("font", &C::GetFont, &C::SetFont);
    b.Color("bckGndColor", &C::GetBckGndColor, &C::SetBckGndColor);
    b.Color("frameColor", &C::GetFrameColor, &C::SetFrameColor);
    b.Integer("framewidth", &C::GetFrameWidth, &C::SetFrameWidth);
    b.String("edittext", &C::GetEditText, &C::SetEditText);
    b.Bool("showAnim", &C::GetShowAnim, &C::SetShowAnim);
}
