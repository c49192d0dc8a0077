#include "uPictureStore.h"

#include "uFileLoader.h"
#include "uTrace.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <memory>
#include <png.h>
#include <sys/stat.h>
#include <vector>

namespace {

// The toolkit refuses to read a picture of more than about 33 megapixels; one
// of as many pixels as the largest instrument, at four bytes a pixel, is read
// whole.
constexpr int PictureLimitMB = int((TPictureStore::MaxPixels * 4 + (1 << 20) - 1) >> 20);

// A picture of more pixels than that is read scaled down to as many, in
// proportion: no instrument shows more of it.
QSize ReadSize(const QSize &Size)
{
    const double Pixels = double(Size.width()) * Size.height();
    if (!Size.isValid() || Pixels <= double(TPictureStore::MaxPixels))
        return Size;
    const double Factor = std::sqrt(double(TPictureStore::MaxPixels) / Pixels);
    return QSize(std::max(1, int(Size.width() * Factor)), std::max(1, int(Size.height() * Factor)));
}

// ---- PNG files of every kind, scaled down as they are read ----

// The toolkit scales 8-bit RGB and RGBA PNG files as it reads them, and the
// other formats it scales (JPEG) or reads whole; any other kind of PNG (grey,
// palette, 16 bits) it reads whole first, which for a picture larger than
// MaxPixels it refuses. Looked at before the file is read.
bool ToolkitScalesAsItReads(QFile &File)
{
    const QByteArray Head = File.peek(29);
    if (Head.size() < 29 || !Head.startsWith("\x89PNG\r\n\x1a\n"))
        return true;
    const int Depth = quint8(Head[24]), Kind = quint8(Head[25]);
    return Depth == 8 && (Kind == PNG_COLOR_TYPE_RGB || Kind == PNG_COLOR_TYPE_RGB_ALPHA);
}

// Where each source pixel of a line falls in the target line: a source pixel
// covers 1 / Step of a target pixel (Step >= 1), so it lies in one target
// pixel or is split between two; Share is the part of it in the first.
struct TSpread {
    std::vector<std::uint32_t> Target;
    std::vector<float> Share;

    void Assign(std::size_t Sources, std::size_t Targets)
    {
        const double Step = double(Sources) / double(Targets);
        Target.resize(Sources);
        Share.resize(Sources);
        for (std::size_t I = 0; I < Sources; ++I) {
            const double From = double(I) / Step;
            const std::size_t T = std::min(std::size_t(From), Targets - 1);
            Target[I] = std::uint32_t(T);
            Share[I] = T + 1 < Targets ? float(std::min(1.0, (double(T + 1) - From) * Step)) : 1.0f;
        }
    }
};

// Adds one source line, in RGBA, premultiplied, with Weight into a target line.
void AddLine(const std::vector<png_byte> &Source, const TSpread &Across, float Weight, std::vector<float> &Sum)
{
    for (std::size_t I = 0; I < Across.Target.size(); ++I) {
        const png_byte *P = &Source[4 * I];
        const float A = P[3] / 255.0f;
        const float Px[4] = {P[0] * A, P[1] * A, P[2] * A, float(P[3])};
        float *T = &Sum[4 * std::size_t(Across.Target[I])];
        const float W0 = Weight * Across.Share[I], W1 = Weight - W0;
        for (int C = 0; C < 4; ++C)
            T[C] += W0 * Px[C];
        if (W1 > 0)
            for (int C = 0; C < 4; ++C)
                T[4 + C] += W1 * Px[C];
    }
}

// A target line of Width pixels from its sums, each the average over Area
// source pixels; the sums, the spare one beyond the line's end among them,
// start again from 0.
void StoreLine(std::vector<float> &Sum, float Area, QRgb *Line, int Width)
{
    const float Scale = 1.0f / Area;
    auto Channel = [Scale](float V) { return std::min(int(V * Scale + 0.5f), 255); }; // sums are never negative
    for (std::size_t T = 0; T < std::size_t(Width); ++T)
        Line[T] = qRgba(Channel(Sum[4 * T]), Channel(Sum[4 * T + 1]), Channel(Sum[4 * T + 2]), Channel(Sum[4 * T + 3]));
    std::fill(Sum.begin(), Sum.end(), 0.0f);
}

// Everything a read owns. It lives on the heap, made before the jump point,
// so a jump back out of the PNG library skips no destructor and finds it as
// it was left.
struct TPngRead {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    std::vector<png_byte> Line;
    TSpread Across, Down;
    std::vector<float> Sum, Next;

    ~TPngRead() { png_destroy_read_struct(&Png, &Info, nullptr); }
};

void ReadFromFile(png_structp Png, png_bytep Data, png_size_t Size)
{
    auto *File = static_cast<QFile *>(png_get_io_ptr(Png));
    if (File->read(reinterpret_cast<char *>(Data), qint64(Size)) != qint64(Size))
        png_error(Png, "short file");
}

// Reads the PNG file scaled down to Size, line by line, averaging each target
// pixel over the source pixels it covers: the picture is never held whole.
// An interlaced file, whose lines come in seven passes, is not read.
bool ReadPngScaled(QFile &File, QSize Size, QImage &Out)
{
    if (!File.seek(0))
        return false;
    const auto R = std::make_unique<TPngRead>();
    R->Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    R->Info = R->Png ? png_create_info_struct(R->Png) : nullptr;
    if (!R->Info)
        return false;
    png_set_read_fn(R->Png, &File, ReadFromFile);
    png_set_user_limits(R->Png, 0x7fffffff, 0x7fffffff);
    if (setjmp(png_jmpbuf(R->Png)))
        return false;
    png_read_info(R->Png, R->Info);
    const png_uint_32 Width = png_get_image_width(R->Png, R->Info), Height = png_get_image_height(R->Png, R->Info);
    if (png_get_interlace_type(R->Png, R->Info) != PNG_INTERLACE_NONE || int(Width) < Size.width() ||
        int(Height) < Size.height())
        return false;
    const bool Alpha = (png_get_color_type(R->Png, R->Info) & PNG_COLOR_MASK_ALPHA) ||
                       png_get_valid(R->Png, R->Info, PNG_INFO_tRNS);
    // Every kind becomes 8-bit RGBA.
    png_set_expand(R->Png);
    png_set_strip_16(R->Png);
    png_set_gray_to_rgb(R->Png);
    png_set_add_alpha(R->Png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(R->Png, R->Info);
    if (png_get_rowbytes(R->Png, R->Info) != std::size_t(Width) * 4)
        return false;
    Out = QImage(Size, Alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (Out.isNull())
        return false;
    R->Line.resize(std::size_t(Width) * 4);
    R->Across.Assign(Width, std::size_t(Size.width()));
    R->Down.Assign(Height, std::size_t(Size.height()));
    R->Sum.assign(std::size_t(Size.width() + 1) * 4, 0.0f); // one more: the share beyond the last is 0
    R->Next = R->Sum;
    const float Area = float(double(Width) / Size.width() * double(Height) / Size.height());
    int Done = 0; // target lines stored
    for (png_uint_32 Y = 0; Y < Height; ++Y) {
        png_read_row(R->Png, R->Line.data(), nullptr);
        for (const int T = int(R->Down.Target[Y]); Done < T; ++Done) {
            StoreLine(R->Sum, Area, reinterpret_cast<QRgb *>(Out.scanLine(Done)), Size.width());
            std::swap(R->Sum, R->Next);
        }
        const float Share = R->Down.Share[Y];
        AddLine(R->Line, R->Across, Share, R->Sum);
        if (Share < 1.0f)
            AddLine(R->Line, R->Across, 1.0f - Share, R->Next);
    }
    for (; Done < Size.height(); ++Done) {
        StoreLine(R->Sum, Area, reinterpret_cast<QRgb *>(Out.scanLine(Done)), Size.width());
        std::swap(R->Sum, R->Next);
    }
    return true;
}

// ---- reading a picture file ----

// The PNG and JPEG readers scale as they read, and so does the line reader
// above for the kinds of PNG the toolkit reads whole first; the others read
// whole and stop at the memory limit.
TPictureRead Decode(QFile &File, const QString &Path, QImage &Picture)
{
    const bool ToolkitScales = ToolkitScalesAsItReads(File);
    QImageReader::setAllocationLimit(PictureLimitMB);
    QImageReader Reader(&File, QFileInfo(Path).suffix().toLatin1());
    const QSize Size = Reader.size();
    const QSize Scaled = ReadSize(Size);
    if (Scaled != Size && !ToolkitScales) {
        if (ReadPngScaled(File, Scaled, Picture))
            return TPictureRead::Read;
        Picture = QImage();
    } else {
        if (Scaled != Size)
            Reader.setScaledSize(Scaled);
        if (Reader.read(&Picture))
            return TPictureRead::Read;
    }
    if (!Size.isValid())
        return TPictureRead::NoPicture;
    TraceValue("TPictureStore.Read:Bild kann nicht gezeigt werden:",
               Path.toStdString() + " " + std::to_string(Size.width()) + "x" + std::to_string(Size.height()));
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

TPictureRead TPictureStore::Read(const QString &Path, QImage &Picture)
{
    QFile File(Path);
    if (!TProjectFiles::OpenFile(File, TFileOpen::Read))
        return TPictureRead::NoPicture;
    TFileStamp Stamp;
    const QString Key = QFileInfo(Path).absoluteFilePath();
    auto It = Entries().find(Key);
    if (StampOf(File, Stamp) && It != Entries().end() && It->Stamp == Stamp) {
        It->Used = ++UseCount;
    } else {
        Prune(); // before the new picture, which no one holds yet
        TEntry Entry{Stamp, QImage(), TPictureRead::NoPicture, ++UseCount};
        Entry.Result = Decode(File, Path, Entry.Picture);
        It = Entries().insert(Key, std::move(Entry));
    }
    PruneLater();
    if (It->Result == TPictureRead::Read)
        Picture = It->Picture;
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
