#pragma once
// Edit mode: an overlay per sheet (TEditPanel) on which each instrument is
// represented by a proxy picture (TEditComp); proxies are marked, dragged,
// moved by keys, deleted, restacked and copied, and a single marked one opens
// the property editor. GUI thread only.
//
// A proxy holds a picture of only what is seen of it, taken when it is
// painted, and of what a proxy dragged over it covers until the drop: the
// pictures together take about as much memory as the sheet's visible area,
// however many or large the instruments. Those a paint needs are taken
// together (see TEditPanel::TakePictures).

#include "uHooks.h"

#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <vector>

class TPMElement;
class TSheet;
class TSheetBckgnd;
class TEditComp;

class TEditPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxMarks = 100;
    static constexpr int MarkerFrame = 3;
    static constexpr int DragThreshold = 5;
    static constexpr int Grid = 10;

    explicit TEditPanel(TSheet *sheet);
    ~TEditPanel() override;

    TSheet *Sheet;
    std::vector<TEditComp *> EditComponentsList;
    TSheetBckgnd *Background;

    // Start-up: Runsheet is the form whose keys edit mode sees first.
    static void InitEditMode(QWidget *runSheet);
    // Undoes InitEditMode (program end, tests).
    static void DoneEditMode();
    static void SetEditMode(bool on);
    static bool EditMode;
    // The edit panel of Sheet, created on first use.
    static TEditPanel *Of(TSheet *sheet);
    static void UpdateEditComps(TEditPanel *panel);

    // Returns true when the key was used up (the caller must not act on it).
    static bool EditKeyDown(int key, Qt::KeyboardModifiers shift);
    // True while edit mode takes every key for itself: instruments are marked
    // on the edit page, which is shown.
    static bool HoldsKeys();

    static void MarkComp(TEditComp *comp);
    static void MarkElement(TPMElement *element);
    static void ClearMarks();
    static void RefreshMarks();
    static int QtyMarked();
    static TEditComp *MarkedComp(int i);
    static QWidget *MarkerOf(int i);
    static void DeleteMarkedElements();
    static void CopyMarked();
    // The element menu's "Kopieren": the instrument whose proxy opened the menu.
    static void CopyRightClicked();
    static void ToFront(TEditPanel *panel);
    static void ToBack(TEditPanel *panel);
    static void PlaceElement(TEditComp *comp);

    static void CompMouseDown(TEditComp *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                              QPoint globalPos);
    static void DragMove(Qt::KeyboardModifiers shift, QPoint globalPos);
    static void CompMouseUp(TEditComp *sender, QPoint globalPos);
    static void PanelMouseDown();
    static void PanelMouseUp(Qt::MouseButton button, QPoint globalPos);

    static QPointer<TEditComp> RightClickedComp;

    // The part of the panel the sheet shows, in the panel's coordinates.
    QRect ViewRect() const;

    // What the run sheet and the channel table offer edit mode; unset ones do nothing.
    static THook<void(QPoint)> PopupElementMenu; // "Nach Vorne", ..., "Löschen"
    static THook<void(QPoint)> PopupPanelMenu;   // "Einfügen"
    static THook<void()> Paste;
    static THook<void(TPMElement *)> Copy;
    static THook<void()> HideChannelTable;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void childEvent(QChildEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TEditComp;
    void TakePictures();
    // Something that decides which proxies need pictures changed.
    void PicturesChanged() { FPicturesCurrent = false; }

    // Every proxy seen holds a picture of what is seen of it, as of FPicturedView.
    bool FPicturesCurrent = false;
    QRect FPicturedView;
    static void Forget(TEditComp *comp);
    static void DropStaleMarks();
    static void Restack(TEditPanel *panel, bool toFront);
    static void StepMarks(int key);
    static void FocusActiveSheet();
};

// An instrument's stand-in on the edit panel: a picture of it at its bounds,
// of the part that is seen.
class TEditComp : public QWidget {
    Q_OBJECT
public:
    TEditComp(TEditPanel *panel, TPMElement *element);
    ~TEditComp() override;

    QPointer<TPMElement> Element;

    // Takes the instrument's bounds; its current look follows when the proxy
    // is next painted.
    void SyncWithElement();
    void ToFront();
    void ToBack();
    // The part of the proxy (its own coordinates) of which it holds a
    // picture, taken last; stale until the proxy is painted again. The
    // picture may go while the proxy is not seen.
    const QRegion &PictureRegion() const { return FValid; }
    QRect PictureRect() const { return FValid.boundingRect(); }
    // The picture held, put together over PictureRect (to look at; what it
    // does not hold is left empty), and the pixels it takes.
    QPixmap Picture() const;
    qint64 PicturePixels() const;
    bool Stale() const { return FStale; }
    TEditPanel *Panel() const { return FPanel; }

    // The proxy of an instrument, made when it has none yet.
    static TEditComp *For(TPMElement *element);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class TEditPanel;
    // A piece of the picture: the pixels at a part of the proxy.
    struct TPiece {
        QRect At;
        QPixmap Pixels;
    };
    bool NeedsPicture(const QRegion &part) const;
    void SetPicture(std::vector<TPiece> pieces, const QRegion &valid);
    // A picture of the part alone, rendered from the instrument itself.
    void TakePictureAlone(const QRect &part);
    void DropPicture();

    TEditPanel *FPanel;
    // Disjoint; together they cover FValid.
    std::vector<TPiece> FPieces;
    QRegion FValid;
    bool FStale = true;
};
