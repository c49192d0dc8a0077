#pragma once
// The background of one sheet: a run colour, an edit colour and an optional
// picture scaled by one of four picture modes.

#include "uGraphicTools.h"
#include "uLangStrings.h"
#include "uReason.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

class QHelpEvent;
class QPainter;
class QWidget;
class TSheet;
class TEEListing;
class TEEEIntPaar;

enum TPicMode : int { PicStretch = 0, PicFixWidth = 1, PicFixHeight = 2, PicOrig = 3 };

// What the listing's size row shows for the current picture mode.
struct TSizeFields {
    bool WidthEnabled = true;
    bool HeightEnabled = true;
    int Width = 0;
    int Height = 0;
};

// The background listing's texts.
namespace usheetbckgnd {
extern const TResString sbgtitel, sbgrun, sbgedit, sbgpicmode, sbgstretch, sbgfixwidth, sbgfixheight;
extern const TResString sbgorig, sbgpicfile, sbgdescr;
} // namespace usheetbckgnd

// A QObject so the property editor can show it like an instrument.
class TSheetBckgnd : public QObject {
    Q_OBJECT
public:
    static constexpr TColor DefaultBckColor = 0xE9DCD1;
    static constexpr TColor DefaultEditColor = 0xD2EAEC;
    // Neither a requested nor a derived size may exceed this many pixels.
    static constexpr int MaxSize = 9000;

    explicit TSheetBckgnd(TSheet *sheet);

    void Reset();
    void LoadPicture();
    void ResizePicture();
    void UpdateSizeEntry();
    TSizeFields SizeFields() const;
    QSize ScaledSize() const;
    // Paints the background on the widget on: Color over all of it, the
    // scaled picture at the top-left corner, and a red cross over the area
    // the picture was to take when it cannot be shown.
    void Paint(QPainter &p, const QWidget *on, TColor color) const;
    // A pointer resting on the cross, not on an instrument, shows why.
    bool ShowTip(QWidget *on, QHelpEvent *event) const;

    void GetBckColor(TColor &c) { c = BckColor; }
    void SetBckColor(TColor &c);
    void GetEditColor(TColor &c) { c = EditColor; }
    void SetEditColor(TColor &c);
    void GetPicMode(int &m);
    void SetPicMode(int &m);
    void GetPicWidth(int &v) { v = PicWidth; }
    void SetPicWidth(int &v);
    void GetPicHeight(int &v) { v = PicHeight; }
    void SetPicHeight(int &v);
    void GetPicFile(QString &s) { s = PicFile; }
    void SetPicFile(QString &s);
    // The size as the listing shows it: the derived side is the scaled one.
    void GetShownWidth(int &v) { v = SizeFields().Width; }
    void GetShownHeight(int &v) { v = SizeFields().Height; }

    // The one listing of every sheet's background, and its size row.
    static void BuildListing();
    static TEEListing *BckgndListing;
    static QPointer<TEEEIntPaar> SizeEntry; // cleared when the listing frees its rows

    // The picture as read, held only while it is scaled into Bitmap.
    QImage Picture;
    QImage Bitmap;
    QSize PictureSize; // of the picture Bitmap was scaled from
    TSheet *Sheet;
    int ScaledWidth = 0;
    int ScaledHeight = 0;
    TColor BckColor = DefaultBckColor;
    TColor EditColor = DefaultEditColor;
    QString PicFile;
    // The picture file named and why it cannot be shown; empty while it can
    // or none is named.
    TReason Failure;
    int PicWidth = 0;
    int PicHeight = 0;
    int PicMode = PicFixWidth;

private:
    void RepaintSheet();
    // Where the cross stands on a widget of that size: the size asked for,
    // as far as it shows.
    QRect FailedArea(const QRect &shown) const;
};
