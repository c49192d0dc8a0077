#pragma once
// The pictures of the picture instrument and the bitmap controls: the image
// control that shows one, the built-in faces the controls start with, and the
// one loader that reads a picture file for all of them.

#include "uProjectFiles.h"
#include "uReason.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <string>

// Shows one picture: stretched over the control, scaled in proportion from
// its top-left corner, or at its own size; a crossed box over it tells that
// the picture meant for it could not be shown. Mouse input goes to what lies
// below. A picture read from a file and shown smaller than it is is held only
// at the size shown, drawn as it would be drawn from the whole picture; a
// smaller size is drawn from that, and the file is read again (TPictureStore)
// only when the control must show more of it.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent);

    // The picture as read; for one held only at the size shown, that.
    const QImage &Picture() const { return FPicture.isNull() ? FShown : FPicture; }
    QSize PictureSize() const { return FSize; }
    // File: where picture was read from, when it may be read again.
    void SetPicture(const QImage &picture, const QString &file = QString());
    // Reads the picture file name (LoadFace) and shows it when that succeeds;
    // when not, the picture shown stays, crossed out, and Failure says why.
    TPictureRead Load(const std::string &name, const char *defaultName = nullptr);
    void Clear() { SetPicture(QImage()); }
    bool IsEmpty() const { return FSize.isEmpty(); }
    void SetStretch(bool on);
    void SetProportional(bool on);
    // The file meant for the control and why it could not be shown; empty
    // while nothing failed.
    void SetFailure(const TReason &why);
    const TReason &Failure() const { return FFailure; }
    bool Failed() const { return !FFailure.IsEmpty(); }
    // The control takes the picture's size.
    void FitToPicture() { resize(FSize); }
    // Moves and sizes the control, and readies the picture for that size at
    // once: a hidden control learns of its size only when it is shown.
    void Place(const QRect &r);
    // The bytes of picture the control holds.
    qint64 HeldBytes() const { return FPicture.sizeInBytes() + FShown.sizeInBytes(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where the picture is drawn.
    QRect ShownRect() const;
    // The pixels the picture is drawn on.
    QSize ShownPixels() const;
    // Holds the picture as the size shown asks: whole, or drawn at that size.
    void Ready();
    void ReadAgain();

    QImage FPicture; // as read; null while only FShown is held
    QImage FShown;   // drawn at the size shown, when that is smaller
    QSize FSize;
    QString FFile;
    bool FStretch = false;
    bool FProportional = false;
    TReason FFailure;
};

// The built-in picture of that name ("PMBmpButtonUp", "PMBmpSliderBar", ...),
// painted on first use; an empty picture for a name it does not know.
const QImage &DefaultFace(const char *name);

// Reads the picture file name into picture (TProjectFiles::ReadPicture); an
// empty name gives the built-in face defaultName (or no picture without one).
// picture changes only when the result is TPictureRead::Read; failure (if
// given) names the file and why it was not read, and is empty when it was.
TPictureRead LoadFace(QImage &picture, const std::string &name, const char *defaultName = nullptr,
                      TReason *failure = nullptr);
