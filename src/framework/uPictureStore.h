#pragma once
// Picture files read once for everyone who names them: the pictures of the
// instruments and the sheet backgrounds share what was read of a file while
// any of them holds it, and a few recent ones are kept beyond that.

#include "uLangStrings.h"
#include "uPMElementCore.h"
#include "uProjectFiles.h"
#include "uReason.h"

#include <QImage>
#include <QString>

namespace upicturestore {
extern const TResString spicnopicture, spictoolarge, spicunreadable;
} // namespace upicturestore

class TPictureStore {
public:
    // A picture file of more pixels than the largest instrument holds is not
    // read: decoding it would hold the window far longer than any instrument
    // could show of it, and its file's size says nothing of its pixels.
    static constexpr qint64 MaxPixels = qint64(MaxElementExtent) * MaxElementExtent;
    // What is kept of pictures no one holds any longer.
    static constexpr qint64 KeptBytes = 32 * 1024 * 1024;
    static constexpr int KeptPictures = 64;

    // Reads the picture file at Path (as TProjectFiles::ReadPicture); a file
    // read before and unchanged since gives what was read then. Picture
    // changes only when the result is TPictureRead::Read; otherwise Why (if
    // given) says why it was not read. A picture of a colour table comes in
    // true colour, so that it scales right by any means.
    static TPictureRead Read(const QString &Path, QImage &Picture, TReason *Why = nullptr);
    // Forgets what no one holds beyond what is kept: before another file is
    // read, and at the next turn of the event loop unless a project is being
    // loaded, whose instruments may name a picture again.
    static void PruneLater();
    static void Prune();
    // The bytes of the pictures remembered.
    static qint64 Bytes();
    // Whether Held, a picture of PictureSize drawn at a smaller size, serves
    // to draw it at Size without reading the file again: it is no larger than
    // the picture and at least as large as Size, each way.
    static bool Holds(const QImage &Held, QSize PictureSize, QSize Size);
};
