#include "uPictureStore.h"

#include "uFileLoader.h"
#include "uGraphicTools.h"
#include "uTrace.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace upicturestore {
const TResString spicnopicture("upicturestore.spicnopicture", "Kein Bild in einem Format, das gelesen werden kann.");
const TResString spictoolarge("upicturestore.spictoolarge",
    "Zu groß: %1 × %2 Bildpunkte; gezeigt werden höchstens %3 Millionen.");
const TResString spicunreadable("upicturestore.spicunreadable", "Das Bild lässt sich nicht lesen (%1).");
} // namespace upicturestore

namespace {

// The toolkit refuses to read a picture of more than about 33 megapixels; one
// of as many pixels as the largest instrument, at four bytes a pixel, is read
// whole.
constexpr int PictureLimitMB = int((TPictureStore::MaxPixels * 4 + (1 << 20) - 1) >> 20);

// A picture of a colour table (a palette PNG, a 1-bit one above all) is held
// in true colour. The toolkit shrinks such a picture to less than half in its
// own format again: a 1-bit one in black and white dithered to noise, an
// 8-bit one with opacities into other colours. In true colour it shrinks
// right by any means, and takes no more than a colour picture of its size,
// which the limit above already allows. Null when memory runs out.
QImage InTrueColour(const QImage &Picture)
{
    if (Picture.colorCount() == 0)
        return Picture;
    return Picture.convertToFormat(Picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// The toolkit's words for why Reader read no picture, kept as its own, so that
// they follow the language; words it has beyond these stay as they came.
TReason ReaderFailure(const QImageReader &Reader)
{
    static const char *const Sources[] = {"Unknown error", "File not found", "Invalid device",
                                          "Unsupported image format", "Unable to read image data"};
    const int Error = int(Reader.error());
    if (Error >= 0 && Error < int(std::size(Sources))) {
        const TReason Words = TReason::Toolkit("QImageReader", Sources[Error]);
        if (Words.Text() == Reader.errorString())
            return Words;
    }
    return TReason::Outside(Reader.errorString());
}

// A picture of more pixels than the largest instrument shows is not read, as
// its header gives its size: every pixel of a PNG file must be decoded
// whatever is shown, and a file of a megabyte may hold a blank picture of a
// billion. A format whose header gives no size is read up to the memory limit.
TPictureRead Decode(QFile &File, const QString &Path, QImage &Picture, TReason &Why)
{
    using namespace upicturestore;
    QImageReader::setAllocationLimit(PictureLimitMB);
    QImageReader Reader(&File, QFileInfo(Path).suffix().toLatin1());
    const QSize Size = Reader.size();
    const bool TooLarge = qint64(Size.width()) * Size.height() > TPictureStore::MaxPixels;
    const bool Decoded = !TooLarge && Reader.read(&Picture);
    if (Decoded) {
        Picture = InTrueColour(Picture);
        if (!Picture.isNull())
            return TPictureRead::Read;
    }
    if (!Size.isValid()) {
        Why = TReason(spicnopicture);
        return TPictureRead::NoPicture;
    }
    TraceValue("TPictureStore.Read:Bild kann nicht gezeigt werden:",
               Path.toStdString() + " " + std::to_string(Size.width()) + "x" + std::to_string(Size.height()));
    if (TooLarge)
        Why = TReason(spictoolarge, {TReason::Own(QString::number(Size.width())),
                                     TReason::Own(QString::number(Size.height())),
                                     TReason::Own(QString::number(TPictureStore::MaxPixels / 1000000))});
    else
        Why = TReason(spicunreadable, {Decoded ? TReason::SystemError(ENOMEM) : ReaderFailure(Reader)});
    return TPictureRead::NotShown;
}

// ---- the store ----

// A file is the same file while it has the same identity, size and time.
struct TFileStamp {
    dev_t Device = 0;
    ino_t Node = 0;
    off_t Size = 0;
    qint64 Changed = 0;
    bool operator==(const TFileStamp &) const = default;
};

struct TEntry {
    TFileStamp Stamp;
    QImage Picture;
    TPictureRead Result = TPictureRead::NoPicture;
    TReason Why; // the picture was not read
    quint64 Used = 0;
    // Nobody but the store holds the picture.
    bool Unheld() const { return Picture.isNull() || Picture.isDetached(); }
};

QHash<QString, TEntry> &Entries()
{
    static QHash<QString, TEntry> entries;
    return entries;
}

quint64 UseCount = 0;
bool PrunePending = false;

bool StampOf(const QFile &File, TFileStamp &Stamp)
{
    struct stat S {};
    if (::fstat(File.handle(), &S) != 0)
        return false;
    Stamp = {S.st_dev, S.st_ino, S.st_size, qint64(S.st_mtim.tv_sec) * 1000000000 + S.st_mtim.tv_nsec};
    return true;
}

} // namespace

TPictureRead TPictureStore::Read(const QString &Path, QImage &Picture, TReason *Why)
{
    QFile File(Path);
    if (!TProjectFiles::OpenFile(File, TFileOpen::Read)) {
        if (Why)
            *Why = TProjectFiles::OpenFailure(errno);
        return TPictureRead::NoPicture;
    }
    TFileStamp Stamp;
    const QString Key = QFileInfo(Path).absoluteFilePath();
    auto It = Entries().find(Key);
    if (StampOf(File, Stamp) && It != Entries().end() && It->Stamp == Stamp) {
        It->Used = ++UseCount;
    } else {
        Prune(); // before the new picture, which no one holds yet
        TEntry Entry{Stamp, QImage(), TPictureRead::NoPicture, TReason(), ++UseCount};
        Entry.Result = Decode(File, Path, Entry.Picture, Entry.Why);
        It = Entries().insert(Key, std::move(Entry));
    }
    PruneLater();
    if (It->Result == TPictureRead::Read)
        Picture = It->Picture;
    else if (Why)
        *Why = It->Why;
    return It->Result;
}

void TPictureStore::PruneLater()
{
    if (PrunePending)
        return;
    PrunePending = true;
    QTimer::singleShot(0, [] {
        PrunePending = false;
        if (!ProjectLoading)
            Prune();
    });
}

void TPictureStore::Prune()
{
    struct TUnheld {
        QString Key;
        quint64 Used;
        qint64 Bytes;
    };
    std::vector<TUnheld> Unheld;
    qint64 UnheldBytes = 0;
    for (auto It = Entries().cbegin(); It != Entries().cend(); ++It)
        if (It->Unheld()) {
            Unheld.push_back({It.key(), It->Used, It->Picture.sizeInBytes()});
            UnheldBytes += Unheld.back().Bytes;
        }
    std::sort(Unheld.begin(), Unheld.end(), [](const TUnheld &A, const TUnheld &B) { return A.Used < B.Used; });
    std::size_t Kept = Unheld.size();
    for (const TUnheld &U : Unheld) {
        if (UnheldBytes <= KeptBytes && Kept <= std::size_t(KeptPictures))
            break;
        UnheldBytes -= U.Bytes;
        --Kept;
        Entries().remove(U.Key);
    }
}

qint64 TPictureStore::Bytes()
{
    qint64 Sum = 0;
    for (const TEntry &E : std::as_const(Entries()))
        Sum += E.Picture.sizeInBytes();
    return Sum;
}

bool TPictureStore::Holds(const QImage &Held, QSize PictureSize, QSize Size)
{
    return !Held.isNull() && Held.width() <= PictureSize.width() && Held.height() <= PictureSize.height() &&
           Size.width() <= Held.width() && Size.height() <= Held.height();
}
