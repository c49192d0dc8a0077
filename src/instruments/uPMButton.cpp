#include "uPMButton.h"

#include "uConvert.h"
#include "uShape.h"
#include "uSheet.h"

#include <QEvent>
#include <QPushButton>

namespace upmbutton {
const char *const sbuttitel = "Taster";
} // namespace upmbutton

TPMButton::TPMButton(QWidget *owner) : TPMAnimElement(owner)
{
    ElementType = TypeCode;
    SetTypeName("PMButton");
    IOMode = IOModeOutput;
    resize(100, 50);
    Button = new QPushButton(this);
    Button->setGeometry(6, 6, width() - 12, height() - 12);
    connect(Button, &QPushButton::clicked, this, &TPMButton::B1MouseClick);
    // Press and release are taken from the raw mouse events: they count for
    // every mouse button, not only the one that clicks.
    Button->installEventFilter(this);
    Frame()->SetBrushColor(0x707070);
    PanelResize(this);
    StoreDenom(upmbutton::sbuttitel);
    ShowDenom = true;
    UpdateCaption();
    UpdateEditComp(this);
    CyclicRefresh = false;
    Mode = ModeStandard;
    ShowAnim = true;
}

TPMButton *TPMButton::ElemCreate()
{
    auto *button = new TPMButton(ActiveSheet->Surface());
    button->show();
    return button;
}

void TPMButton::UpdateCaption()
{
    std::string caption;
    if (ShowDenom)
        caption = GetDenomText();
    if (ShowDenom && ShowSource)
        caption += " ";
    if (ShowSource)
        caption += "=>" + GetSourceText();
    Button->setText(LiteralCaption(caption));
}

// The button overlaps the frame line by one pixel on each side.
void TPMButton::PanelResize(QObject *)
{
    const int f = FrameWidth();
    Button->setGeometry(f - 1, f - 1, width() - 2 * f + 2, height() - 2 * f + 2);
}

void TPMButton::Send(const std::string &payload)
{
    SendPayload(payload);
}

void TPMButton::B1MouseClick()
{
    switch (Mode) {
    case ModeStandard: Send("F1"); break;
    case ModeFreeText: Send("S" + FreeText); break;
    case ModeFreeNumber: Send("F" + FloatToStrDecSep(FreeNumber)); break;
    default: break;
    }
}

void TPMButton::B1MouseDown()
{
    if (Mode == ModeDoubleNotify)
        Send("F1");
}

void TPMButton::B1MouseUp()
{
    if (Mode == ModeDoubleNotify)
        Send("F0");
}

bool TPMButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Button && Button->isEnabled()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: B1MouseDown(); break;
        case QEvent::MouseButtonRelease: B1MouseUp(); break;
        default: break;
        }
    }
    return TPMAnimElement::eventFilter(watched, event);
}

void TPMButton::ShowModeEntries()
{
}

void TPMButton::SetShowDenom(bool &b)
{
    ShowDenom = b;
    UpdateCaption();
    UpdateEditComp(this);
}

void TPMButton::SetShowSource(bool &b)
{
    ShowSource = b;
    UpdateCaption();
    UpdateEditComp(this);
}

void TPMButton::GetMode(int &v)
{
    v = Mode;
    ShowModeEntries();
}

void TPMButton::SetMode(int &v)
{
    Mode = v;
    ShowModeEntries();
}

void TPMButton::GetButtonFont(QFont &font, TColor &color) const
{
    font = Button->font();
    color = TextColor(Button);
}

void TPMButton::SetButtonFont(const QFont &font, TColor color)
{
    QFont copy = Button->font();
    CopyFont(copy, font);
    Button->setFont(copy);
    SetTextColor(Button, color);
    UpdateEditComp(this);
}
