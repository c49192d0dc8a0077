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
    PanelResize(this);
    UpdateEditComp(this);
    CyclicRefresh = false;
}

// The caption line keeps its height while shown, also when it has nothing to say,
// so the field does not jump when the name is typed.
void TPMStringSend::UpdateCaption()
{
    TCaption caption;
    if (ShowName)
        caption.Outside(GetDenomText());
    if (ShowSource && !GetSourceText().empty())
        caption.Own("=> ").Outside(GetSourceText());
    NameLabel->setText(caption.Text());
    if (!ShowName && !ShowSource) {
        LabelHeight = 0;
        NameLabel->hide();
    } else {
        LabelHeight = GetTextHeight(NameLabel->font());
        NameLabel->show();
    }
    PanelResize(this);
}

void TPMStringSend::PanelResize(QObject *)
{
    const int f = FrameWidth(), w = width(), h = height();
    int shapeTop = f, shapeHeight = h - 2 * f;
    if (LabelHeight >= 1) {
        shapeTop = LabelHeight + f + 5;
        shapeHeight = h - shapeTop - f;
    }
    InnerShape->setGeometry(f, shapeTop, w - 2 * f, shapeHeight);
    // A caption too long for the line is elided, so a cut output channel does not
    // read as another.
    NameLabel->setGeometry(f + 6, f + 3, w - 2 * f - 6, LabelHeight);
    ElideLabel(NameLabel, NameLabel->width());
    // The button covers the shape's end and its edges, square: as high as the
    // shape, or as wide where the sender is taller than wide.
    const int shapeWidth = InnerShape->width();
    const int side = std::min(shapeHeight, shapeWidth) + 2;
    const int editWidth = shapeWidth + 1 - side;
    Edit->setGeometry(f + 1, shapeTop + 1, std::max(0, editWidth), shapeHeight - 2);
    // A caption that gave way whole shows with the text in the field's tooltip.
    Edit->SetLeftOutBeside(GaveWayWhole(NameLabel) ? FullText(NameLabel) : QString(), QString());
    SendButton->setGeometry(f + editWidth, shapeTop - 1, side, side);
    ShowSendGlyph(SendButton);
    ShowFieldOnButton(SendButton, Edit, Edit->ShowsStart());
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
void TPMStringSend::SetFont(TFont &f) { SetFontOf(Edit, f); }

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
