#pragma once
// The pictures of the picture instrument and the bitmap controls: the image
// control that shows one, the built-in faces the controls start with, and the
// one loader that reads a picture file for all of them.

#include <QImage>
#include <QString>
#include <QWidget>
#include <string>

// Shows one picture: stretched over the control, scaled in proportion from
// its top-left corner, or at its own size. Mouse input goes to what lies below.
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
    // The control takes the picture's size.
    void FitToPicture() { resize(FPicture.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage FPicture;
    bool FStretch = false;
    bool FProportional = false;
};

// The built-in picture of that name ("PMBmpButtonUp", "PMBmpSliderBar", ...),
// painted on first use; an empty picture for a name it does not know.
const QImage &DefaultFace(const char *name);

// The file a stored picture name stands for: a name without a folder is taken
// from the project folder when it is there and from the working folder
// otherwise; any other name stands as it is.
QString PictureFilePath(const std::string &name);

// Reads the picture file name into picture (any format the toolkit reads);
// an empty name gives the built-in face defaultName (or no picture without
// one). A file that cannot be read, or anything that is not a regular file,
// leaves picture as it was, without a word.
// Returns whether picture was replaced.
bool LoadFace(QImage &picture, const std::string &name, const char *defaultName = nullptr);
