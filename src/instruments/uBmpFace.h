#pragma once
// The pictures of the picture instrument and the bitmap controls: the image
// control that shows one, the built-in faces the controls start with, and the
// one loader that reads a picture file for all of them.

#include "uProjectFiles.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <string>

// Shows one picture: stretched over the control, scaled in proportion from
// its top-left corner, or at its own size; a crossed box over it tells that
// the picture meant for it could not be shown. Mouse input goes to what lies
// below.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent);

    const QImage &Picture() const { return FPicture; }
    void SetPicture(const QImage &picture);
    void Clear() { SetPicture(QImage()); }
    bool IsEmpty() const { return FPicture.isNull(); }
    void SetStretch(bool on);
    void SetProportional(bool on);
    void SetFailed(bool on);
    bool Failed() const { return FFailed; }
    // The control takes the picture's size.
    void FitToPicture() { resize(FPicture.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage FPicture;
    bool FStretch = false;
    bool FProportional = false;
    bool FFailed = false;
};

// The built-in picture of that name ("PMBmpButtonUp", "PMBmpSliderBar", ...),
// painted on first use; an empty picture for a name it does not know.
const QImage &DefaultFace(const char *name);

// Reads the picture file name into picture (TProjectFiles::ReadPicture); an
// empty name gives the built-in face defaultName (or no picture without one).
// picture changes only when the result is TPictureRead::Read.
TPictureRead LoadFace(QImage &picture, const std::string &name, const char *defaultName = nullptr);
