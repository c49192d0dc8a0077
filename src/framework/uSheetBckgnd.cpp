#include "uSheetBckgnd.h"

#include "uPMControls.h"
#include "uPictureStore.h"
#include "uProjectFiles.h"
#include "uPropertyEditor.h"
#include "uSheet.h"
#include "uTrace.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace usheetbckgnd {
const TResString sbgtitel("usheetbckgnd.sbgtitel", "Blatthintergrund");
const TResString sbgrun("usheetbckgnd.sbgrun", "Ausführen");
const TResString sbgedit("usheetbckgnd.sbgedit", "Bearbeiten");
const TResString sbgpicmode("usheetbckgnd.sbgpicmode", "Bildmodus");
const TResString sbgstretch("usheetbckgnd.sbgstretch", "Strecken");
const TResString sbgfixwidth("usheetbckgnd.sbgfixwidth", "Feste Breite");
const TResString sbgfixheight("usheetbckgnd.sbgfixheight", "Feste Höhe");
const TResString sbgorig("usheetbckgnd.sbgorig", "Originalgröße");
const TResString sbgpicfile("usheetbckgnd.sbgpicfile", "Bilddatei");
const TResString sbgdescr("usheetbckgnd.sbgdescr",
    "Hintergrundfarben und Hintergrundbild.\n"
    "Die Einstellungen beziehen sich nur auf das aktuelle Blatt. Weitere Blätter werden getrennt eingestellt.");
} // namespace usheetbckgnd

TEEListing *TSheetBckgnd::BckgndListing = nullptr;
QPointer<TEEEIntPaar> TSheetBckgnd::SizeEntry;

namespace {

QSize ScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(0, 0);
}

// A derived size from a very narrow or flat picture can be enormous; no
// background is ever larger than a size the user could type.
int CapSize(double v)
{
    if (!(v > 0))
        return 0;
    return int(std::lround(std::min(v, double(TSheetBckgnd::MaxSize))));
}

} // namespace

TSheetBckgnd::TSheetBckgnd(TSheet *sheet) : Sheet(sheet)
{
    const QSize screen = ScreenSize();
    PicWidth = screen.width();
    PicHeight = screen.height();
}

void TSheetBckgnd::Reset()
{
    PicMode = PicFixWidth;
    PicFile.clear();
    Failure = TReason();
    Picture = QImage();
    Bitmap = QImage();
    PictureSize = QSize();
    BckColor = DefaultBckColor;
    EditColor = DefaultEditColor;
    const QSize screen = ScreenSize();
    PicWidth = screen.width();
    PicHeight = screen.height();
    if (TSheet::SetTabBackColor)
        TSheet::SetTabBackColor(EditColor);
}

// Found and read as the instruments' pictures are, so a bare name picked in
// the project folder is found wherever the program was started. A picture
// that cannot be read leaves the one shown before, crossed out.
void TSheetBckgnd::LoadPicture()
{
    Picture = QImage();
    Failure = TReason();
    if (PicFile.isEmpty())
        return;
    if (TProjectFiles::ReadPicture(PicFile.toStdString(), Picture, &Failure) != TPictureRead::Read)
        Trace("TSheetBckgnd.LoadPicture: Datei konnte nicht geladen werden");
    else
        PictureSize = Picture.size();
}

// The size the picture mode gives the picture; invalid for no mode.
QSize TSheetBckgnd::ScaledSize() const
{
    const double w = PictureSize.width(), h = PictureSize.height(), r = w / h;
    switch (PicMode) {
    case PicStretch: return {CapSize(PicWidth), CapSize(PicHeight)};
    case PicFixWidth: return {CapSize(PicWidth), CapSize(PicWidth / r)};
    case PicFixHeight: return {CapSize(r * PicHeight), CapSize(PicHeight)};
    case PicOrig: return {CapSize(w), CapSize(h)};
    default: return {};
    }
}

// Only the scaled picture is kept. A smaller size is drawn from it; a larger
// one reads the picture again (mostly from the store of pictures read), which
// gives a file replaced since its own proportions.
void TSheetBckgnd::ResizePicture()
{
    const bool held = Picture.isNull() && TPictureStore::Holds(Bitmap, PictureSize, ScaledSize());
    if (!held) {
        if (Picture.isNull() && !PicFile.isEmpty())
            LoadPicture();
        if (Picture.isNull())
            return;
    }
    const QSize size = ScaledSize(); // after a read, in the proportions of the file as it is now
    if (!size.isValid())
        return;
    ScaledWidth = size.width();
    ScaledHeight = size.height();
    TraceValue("ResizePicture:W/H:", std::to_string(size.width()) + "/" + std::to_string(size.height()));
    QImage scaled;
    if (!size.isEmpty())
        scaled = QImage(size, QImage::Format_RGB32); // null when out of memory: no picture rather than a crash
    if (!scaled.isNull()) {
        QPainter p(&scaled);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), size), held ? Bitmap : Picture);
    }
    Bitmap = std::move(scaled);
    Picture = QImage();
}

QRect TSheetBckgnd::FailedArea(const QRect &shown) const
{
    const QRect asked(0, 0, PicWidth, PicHeight);
    return asked.isEmpty() ? shown : asked & shown;
}

void TSheetBckgnd::Paint(QPainter &p, const QWidget *on, TColor color) const
{
    p.fillRect(on->rect(), ToQColor(color));
    if (!Bitmap.isNull()) {
        const QRect r(0, 0, std::min(Bitmap.width(), on->width()), std::min(Bitmap.height(), on->height()));
        p.drawImage(r, Bitmap, r);
    }
    if (!Failure.IsEmpty())
        DrawFailedMark(p, FailedArea(on->rect()));
}

// An instrument that has no tooltip of its own passes the pointer's rest on
// to the sheet under it, where it is no rest on the background.
bool TSheetBckgnd::ShowTip(QWidget *on, QHelpEvent *event) const
{
    if (Failure.IsEmpty() || on->childAt(event->pos()) || !FailedArea(on->rect()).contains(event->pos())) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(event->globalPos(), PlainToolTip(Failure.Text()), on);
    }
    return true;
}

TSizeFields TSheetBckgnd::SizeFields() const
{
    const bool fixedW = PicMode == PicFixHeight || PicMode == PicOrig;
    const bool fixedH = PicMode == PicFixWidth || PicMode == PicOrig;
    return {!fixedW, !fixedH, fixedW ? ScaledWidth : PicWidth, fixedH ? ScaledHeight : PicHeight};
}

void TSheetBckgnd::UpdateSizeEntry()
{
    if (!SizeEntry || PicMode < PicStretch || PicMode > PicOrig)
        return;
    const TSizeFields f = SizeFields();
    SizeEntry->Edit1->setEnabled(f.WidthEnabled);
    SizeEntry->Edit2->setEnabled(f.HeightEnabled);
    SizeEntry->Edit1->setText(QString::number(f.Width));
    SizeEntry->Edit2->setText(QString::number(f.Height));
}

void TSheetBckgnd::BuildListing()
{
    TEEListing::Begin(BckgndListing);
    using namespace usheetbckgnd;
    TEEETitel::Add(sbgtitel);
    TEEELinie::Add();
    TEEEFarbe::Add(sbgrun, &TSheetBckgnd::GetBckColor, &TSheetBckgnd::SetBckColor);
    TEEEFarbe::Add(sbgedit, &TSheetBckgnd::GetEditColor, &TSheetBckgnd::SetEditColor);
    TEEELinie::Add();
    TEEEAuswahlbox::Add(sbgpicmode, {sbgstretch, sbgfixwidth, sbgfixheight, sbgorig},
                        &TSheetBckgnd::GetPicMode, &TSheetBckgnd::SetPicMode);
    SizeEntry = TEEEIntPaar::Add(upmcontrols::spmsize, upmcontrols::spmwidth, upmcontrols::spmheight,
                                 &TSheetBckgnd::GetShownWidth, &TSheetBckgnd::SetPicWidth,
                                 &TSheetBckgnd::GetShownHeight, &TSheetBckgnd::SetPicHeight);
    TEEEBildDatei::Add(sbgpicfile, &TSheetBckgnd::GetPicFile, &TSheetBckgnd::SetPicFile);
    TEEListing::Finish(BckgndListing, 80, sbgdescr);
}

void TSheetBckgnd::RepaintSheet()
{
    if (Sheet && Sheet->Surface())
        Sheet->Surface()->update();
}

void TSheetBckgnd::SetBckColor(TColor &c)
{
    BckColor = c;
    RepaintSheet();
}

void TSheetBckgnd::SetEditColor(TColor &c)
{
    EditColor = c;
    RepaintSheet();
    if (TSheet::SetTabBackColor && ActiveSheet)
        TSheet::SetTabBackColor(ActiveSheet->Bckgnd->EditColor);
}

void TSheetBckgnd::GetPicMode(int &m)
{
    m = PicMode;
    UpdateSizeEntry();
}

void TSheetBckgnd::SetPicMode(int &m)
{
    if (m == PicMode)
        return;
    PicMode = m;
    ResizePicture();
    UpdateSizeEntry();
    RepaintSheet();
}

void TSheetBckgnd::SetPicWidth(int &v)
{
    if (v > MaxSize)
        return;
    PicWidth = v;
    ResizePicture();
    RepaintSheet();
    UpdateSizeEntry();
}

void TSheetBckgnd::SetPicHeight(int &v)
{
    if (v > MaxSize)
        return;
    PicHeight = v;
    ResizePicture();
    RepaintSheet();
    UpdateSizeEntry();
}

void TSheetBckgnd::SetPicFile(QString &s)
{
    PicFile = s;
    LoadPicture();
    ResizePicture();
    RepaintSheet();
    UpdateSizeEntry();
}
