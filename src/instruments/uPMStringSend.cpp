#include "uPMStringSend.h"

#include "uFaceButton.h"
#include "uPropertyEditor.h"
#include "uShape.h"
#include "uTerminal.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <algorithm>

namespace upmstringsend {
const TResString sstrotitel("upmstringsend.sstrotitel", "Zeichenausgabe");
const TResString sstrocoltextback("upmstringsend.sstrocoltextback", "Farbe Schriftfeld");
const TResString sstrodescr("upmstringsend.sstrodescr",
    "Sendet beliebige im Textfeld eingegebene Zeichenfolge an den in Signalausgang angegebenen Kanal.\n"
    "Bsp: Zeichenfolge \"Test12\" und Ausgang \"#5\" resultiert in Ausgabe \"#5STest12;\"");
} // namespace upmstringsend

namespace {

constexpr TColor GlyphBackground = 0xDDDDDD;

// The glyph's source picture, loaded once; the resource lives in this library,
// so it is read only after the program has started.
const QImage &SendGlyph()
{
    static const QImage glyph =
        QImage(QStringLiteral(":/instruments/ausgang4")).convertToFormat(QImage::Format_ARGB32);
    return glyph;
}

QImage MakeSendGlyph(int side)
{
    QImage scaled(side, side, QImage::Format_ARGB32);
    ResampleBitmap(SendGlyph(), scaled);
    scaled = scaled.convertToFormat(QImage::Format_ARGB32);
    const QRgb clear = ToQColor(GlyphBackground).rgb();
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(scaled.scanLine(y));
        for (int x = 0; x < side; ++x)
            if ((line[x] & RGB_MASK) == (clear & RGB_MASK))
                line[x] = 0;
    }
    return scaled;
}

} // namespace

void ShowSendGlyph(QPushButton *button)
{
    const int side = std::clamp(button->width() - 4, 1, MaxSendGlyphSide);
    // A load lays the instrument out many times over; the glyph is made anew
    // only when its size changes.
    if (!button->icon().isNull() && button->iconSize() == QSize(side, side))
        return;
    // Senders of one size share their glyph: resampling it for each of a
    // thousand instruments was a quarter of a project's load.
    const QString key = QStringLiteral("pelmora/sendglyph/%1").arg(side);
    QPixmap glyph;
    if (!QPixmapCache::find(key, &glyph)) {
        glyph = QPixmap::fromImage(MakeSendGlyph(side));
        QPixmapCache::insert(key, glyph);
    }
    button->setIcon(QIcon(glyph));
    button->setIconSize(QSize(side, side));
}

TEEListing *TPMStringSend::Listing = nullptr;
TFLSet *TPMStringSend::LoadSet = nullptr;

TPMStringSend::TPMStringSend(QWidget *owner) : TPMAnimElement(owner)
{
    ElementType = TypeCode;
    SetTypeName("PMStringSend");
    IOMode = IOModeOutput;
    PMFileLoadSet = LoadSet;
    resize(200, 40);
    InnerShape = new TShape(this);
    InnerShape->setGeometry(6, 6, width() - 12, height() - 12);
    InnerShape->SetBrushColor(0x707070);
    InnerShape->SetPenColor(0x707070);
    SendButton = new TFaceButton(this);
    SendButton->setGeometry(8, 8, width() - 16, height() - 16);
    connect(SendButton, &QPushButton::clicked, this, &TPMStringSend::SendClick);
    Edit = new TTextField(QString(), this);
    Edit->setGeometry(8, 8, width() - 16, height() - 16);
    Edit->setFrame(false);
    ShowStartWhenNotEdited(Edit);
    LimitToSendText(Edit);
    Edit->installEventFilter(this);
    NameLabel = CreatePlainLabel(this, Qt::AlignLeft | Qt::AlignVCenter);
    NameLabel->hide();
    // The field's room and the button's tooltip follow its text, also one read
    // from a project after the size.
    connect(Edit, &QLineEdit::textChanged, this, [this] { PanelResize(this); });
    PanelResize(this);
    UpdateEditComp(this);
    CyclicRefresh = false;
}

void TPMStringSend::UpdateCaption()
{
    TCaption caption;
    if (ShowName)
        caption.Outside(GetDenomText());
    if (ShowSource && !GetSourceText().empty())
        caption.Own("=> ").Outside(GetSourceText());
    SetWholeText(NameLabel, caption.Text());
    PanelResize(this);
}

// The field and its button are what the sender is for: the caption line stands
// above them only where the field beneath it keeps the height of a line of its
// text, and only while it shows something of what it has to say. An empty line
// keeps its place, so the field does not jump when the name is typed. A line
// that gives way gives its room back and shows whole in the field's tooltip.
void TPMStringSend::PanelResize(QObject *)
{
    const int f = FrameWidth();
    const bool lineWanted = ShowName || ShowSource;
    LabelHeight = 0;
    if (lineWanted) {
        const int lineHeight = GetTextHeight(NameLabel->font());
        // A caption too long for the line is elided, so a cut output channel does
        // not read as another.
        NameLabel->setGeometry(f + 6, f + 3, width() - 2 * f - 6, lineHeight);
        ElideLabel(NameLabel, NameLabel->width());
        if (!GaveWayWhole(NameLabel) && PlaceFieldAndButton(lineHeight + 5))
            LabelHeight = lineHeight;
    }
    if (LabelHeight < 1)
        PlaceFieldAndButton(0);
    NameLabel->setVisible(LabelHeight > 0);
    // Handed over once the field has its size, so its tooltip follows its room.
    Edit->SetLeftOutBeside(lineWanted && LabelHeight < 1 ? FullText(NameLabel) : QString(), QString());
    ShowSendGlyph(SendButton);
    ShowFieldOnButton(SendButton, Edit, Edit->ShowsStart() && Edit->ShowsWhole());
}

// Lays out shape, field and button below LineRoom pixels of caption line.
// Returns whether the field has the height of a line of its text.
bool TPMStringSend::PlaceFieldAndButton(int lineRoom)
{
    const int f = FrameWidth();
    const int shapeTop = f + lineRoom;
    const int shapeWidth = std::max(0, width() - 2 * f), shapeHeight = std::max(0, height() - shapeTop - f);
    InnerShape->setGeometry(f, shapeTop, shapeWidth, shapeHeight);
    // The button covers the shape's end and its edges, square, and leaves the
    // field the room to show its text's start. Its room reaches a pixel past the
    // shape at either end; the field begins a pixel inside the shape and reaches
    // a pixel under the button.
    const int side = SendButtonSide(shapeHeight + 2, shapeWidth + 2, Edit->LeastWidth() + 1);
    const int editWidth = shapeWidth + 1 - side;
    Edit->setGeometry(f + 1, shapeTop + 1, std::max(0, editWidth), std::max(0, shapeHeight - 2));
    SendButton->setGeometry(f + editWidth, shapeTop - 1 + (shapeHeight + 2 - side) / 2, side, side);
    return Edit->height() >= Edit->LineHeight() && Edit->ShowsWhole();
}

int SendButtonSide(int height, int room, int fieldLeast)
{
    const int least = std::max(0, std::min({MinSendButtonSide, room, height}));
    return std::max(least, std::min(height, room - fieldLeast));
}

void ShowFieldOnButton(QPushButton *button, const TTextField *field, bool fieldShows)
{
    TipWhenCut(button, fieldShows ? field->WholeText() : QString(), field->WholeText());
}

void TPMStringSend::SendClick()
{
    SendPayload(TextPayload(Edit->text().toStdString()));
}

bool TPMStringSend::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            SendClick();
            return true;
        }
    }
    return TPMAnimElement::eventFilter(watched, event);
}

void TPMStringSend::GetEditColor(TColor &c)
{
    c = FromQColor(Edit->palette().color(QPalette::Base));
}

void TPMStringSend::SetEditColor(TColor &c)
{
    QPalette p = Edit->palette();
    p.setColor(QPalette::Base, ToQColor(c));
    Edit->setPalette(p);
    UpdateEditComp(this);
}

void TPMStringSend::GetEditText(std::string &s)
{
    s = Edit->text().toStdString();
}

void TPMStringSend::SetEditText(std::string &s)
{
    Edit->setText(QString::fromStdString(CutToEditLength(s, MaxSendTextLength)));
    UpdateEditComp(this);
}

void TPMStringSend::GetFont(TFont &f) { GetControlFont(Edit, f); }
void TPMStringSend::SetFont(TFont &f)
{
    SetControlFont(Edit, f);
    PanelResize(this);
    UpdateEditComp(this);
}

void TPMStringSend::BuildListing()
{
    using C = TPMStringSend;
    BeginListing(Listing, upmstringsend::sstrotitel);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmname, upmcontrols::spmshow, &C::GetDenom, &C::SetDenom,
                             &C::GetShowName, &C::SetShowName);
    TEEEAusgangUAuswahl::Add(&C::GetSource, &C::SetSource, &C::GetShowSource, &C::SetShowSource);
    TEEELinie::Add();
    AddGeometryRows();
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(upmcontrols::spmanimation, upmcontrols::spmshow, &C::GetShowAnim, &C::SetShowAnim);
    TEEELinie::Add();
    TEEEFont::Add(upmcontrols::spmfont, &C::GetFont, &C::SetFont);
    TEEEFarbe::Add(upmcontrols::spmbackcol, &C::GetBckGndColor, &C::SetBckGndColor);
    TEEEFarbe::Add(upmstringsend::sstrocoltextback, &C::GetEditColor, &C::SetEditColor);
    AddFrameRows();
    TEEListing::Finish(Listing, 120, upmstringsend::sstrodescr);
}

void TPMStringSend::BuildLoadSet()
{
    using C = TPMStringSend;
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMSTRINGSEND", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.String("source", &C::GetSource, &C::SetSource);
    b.Bool("showName", &C::GetShowName, &C::SetShowName);
    b.Bool("showSource", &C::GetShowSource, &C::SetShowSource);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    b.Font("font", &C::GetFont, &C::SetFont);
    b.Color("bckGndColor", &C::GetBckGndColor, &C::SetBckGndColor);
    b.Color("editBackColor", &C::GetEditColor, &C::SetEditColor);
    b.Color("frameColor", &C::GetFrameColor, &C::SetFrameColor);
    b.Integer("framewidth", &C::GetFrameWidth, &C::SetFrameWidth);
    b.String("edittext", &C::GetEditText, &C::SetEditText);
    b.Bool("showAnim", &C::GetShowAnim, &C::SetShowAnim);
}
