#pragma once
// Picture files larger than the toolkit likes to read, written without ever
// holding the picture: a black PNG made straight from its compressed lines,
// and a BMP that is only a header claiming its size. And one-colour PNG files
// of every kind the format knows, as other programs write them, with a
// measure of how far a picture shown from one of them is off its colour.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include <zlib.h>

namespace PictureFiles {

inline std::uint32_t Crc32(const QByteArray &data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : data) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

inline QByteArray BigEndian(std::uint32_t v)
{
    QByteArray b(4, 0);
    qToBigEndian<std::uint32_t>(v, b.data());
    return b;
}

inline QByteArray Chunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    return BigEndian(std::uint32_t(data.size())) + typed + BigEndian(Crc32(typed));
}

// What every PNG file begins with.
inline const QByteArray Signature("\x89PNG\r\n\x1a\n", 8);

// The header chunk of a w x h PNG of the bit depth and colour type given.
inline QByteArray Header(int w, int h, int depth, int colourType)
{
    QByteArray header = BigEndian(std::uint32_t(w)) + BigEndian(std::uint32_t(h));
    header += char(depth);
    header += char(colourType);
    header += QByteArray("\x00\x00\x00", 3); // deflate, no filter, no interlace
    return Chunk("IHDR", header);
}

// Raw deflate of Size zero bytes, self-contained and ending on a byte
// boundary, so that copies of it may follow each other in one stream.
inline QByteArray DeflatedZeros(qsizetype size)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray zeros(size, '\0'), out(size / 500 + 1024, '\0');
    z.next_in = reinterpret_cast<Bytef *>(zeros.data());
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, Z_FULL_FLUSH);
    out.truncate(out.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    return result == Z_OK && z.avail_in == 0 ? out : QByteArray();
}

} // namespace PictureFiles

// A black (all zero) w x h PNG at path, 8 bits a sample, of the colour type
// given (0 grey, 2 RGB, 6 RGBA); false when it could not be written. Its lines
// are all zero bytes, filter byte included, so the compressed stream is one
// compressed piece of zeros repeated: a picture of billions of pixels takes a
// few megabytes and is written in a moment.
inline bool WriteBlackPng(const QString &path, int w, int h, int colourType = 2)
{
    using namespace PictureFiles;
    const int channels = colourType == 0 ? 1 : colourType == 2 ? 3 : 4;
    const std::uint64_t total = std::uint64_t(h) * (1 + std::uint64_t(w) * channels);
    constexpr qsizetype piece = 16 << 20;
    const QByteArray zeros = DeflatedZeros(piece), rest = DeflatedZeros(qsizetype(total % piece));
    if (zeros.isEmpty() || rest.isEmpty())
        return false;
    const QByteArray whole = Chunk("IDAT", zeros);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(Signature + Header(w, h, 8, colourType)) <= 0 ||
        f.write(Chunk("IDAT", QByteArray("\x78\x01", 2))) <= 0) // the zlib header
        return false;
    for (std::uint64_t i = 0; i < total / piece; ++i)
        if (f.write(whole) != whole.size())
            return false;
    // The last block, empty, then the sum of all zeros: 1 and their count.
    const std::uint32_t adler = std::uint32_t(total % 65521) << 16 | 1;
    return f.write(Chunk("IDAT", rest + QByteArray("\x03\x00", 2) + BigEndian(adler))) > 0 &&
           f.write(Chunk("IEND", QByteArray())) > 0;
}

// A kind of PNG file: its bit depth and colour type (0 grey, 2 RGB, 3 palette,
// 4 grey and alpha, 6 RGBA).
struct TPngKind {
    const char *Name;
    int Depth;
    int ColourType;
};

// Every kind: a picture of one colour read from any of them must show in it.
inline const std::vector<TPngKind> &PngKinds()
{
    static const std::vector<TPngKind> kinds = {
        {"1-bit palette", 1, 3}, {"2-bit palette", 2, 3}, {"4-bit palette", 4, 3}, {"8-bit palette", 8, 3},
        {"1-bit grey", 1, 0},    {"2-bit grey", 2, 0},    {"4-bit grey", 4, 0},    {"8-bit grey", 8, 0},
        {"16-bit grey", 16, 0},  {"grey+alpha", 8, 4},    {"16-bit grey+alpha", 16, 4},
        {"RGB", 8, 2},           {"RGBA", 8, 6},          {"16-bit RGB", 16, 2},   {"16-bit RGBA", 16, 6},
    };
    return kinds;
}

// The colour a one-colour picture of the kind has: blue, or in a grey kind a
// grey that each of its depths holds exactly.
inline QColor PngKindColour(const TPngKind &kind)
{
    if (kind.ColourType == 0 || kind.ColourType == 4)
        return kind.Depth == 1 ? QColor(255, 255, 255) : QColor(0xaa, 0xaa, 0xaa);
    return QColor(0, 0, 255);
}

// A w x h PNG of the kind at path whose line y (packed, without its filter
// byte) is lines[y % lines.size()]; palette holds the colours of a palette
// kind and alphas their opacities, where given. False when it could not be
// written.
inline bool WritePng(const QString &path, int w, int h, const TPngKind &kind, const std::vector<QByteArray> &lines,
                     const QByteArray &palette = {}, const QByteArray &alphas = {})
{
    using namespace PictureFiles;
    QByteArray raw;
    for (int y = 0; y < h; ++y)
        raw += char(0) + lines[std::size_t(y) % lines.size()];
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray packed(qsizetype(size), '\0');
    if (compress(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(raw.constData()),
                 uLong(raw.size())) != Z_OK)
        return false;
    packed.truncate(qsizetype(size));
    QByteArray png = Signature + Header(w, h, kind.Depth, kind.ColourType);
    if (kind.ColourType == 3)
        png += Chunk("PLTE", palette);
    if (!alphas.isEmpty())
        png += Chunk("tRNS", alphas);
    png += Chunk("IDAT", packed) + Chunk("IEND", QByteArray());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(png) == png.size();
}

// A side x side PNG of the kind at path in the kind's colour, opaque; a
// palette one has that colour alone, as a drawing program writes a picture of
// one colour.
inline bool WriteOneColourPng(const QString &path, int side, const TPngKind &kind)
{
    const QColor c = PngKindColour(kind);
    std::vector<int> samples; // of 0..255
    switch (kind.ColourType) {
    case 0: samples = {c.red()}; break;
    case 2: samples = {c.red(), c.green(), c.blue()}; break;
    case 3: samples = {0}; break;
    case 4: samples = {c.red(), 255}; break;
    default: samples = {c.red(), c.green(), c.blue(), 255}; break;
    }
    QByteArray line;
    if (kind.Depth < 8) { // one sample a pixel, packed into whole bytes
        const int top = (1 << kind.Depth) - 1, v = samples[0] * top / 255;
        int byte = 0;
        for (int bit = 0; bit < 8; bit += kind.Depth)
            byte = byte << kind.Depth | v;
        line = QByteArray((side * kind.Depth + 7) / 8, char(byte));
    } else {
        QByteArray pixel;
        for (int s : samples) {
            if (kind.Depth == 16)
                pixel += char(s); // s * 257: the same byte twice
            pixel += char(s);
        }
        line = pixel.repeated(side);
    }
    const char palette[] = {char(c.red()), char(c.green()), char(c.blue())};
    return WritePng(path, side, side, kind, {line}, QByteArray(palette, 3));
}

// The most any channel of any pixel of picture is off colour (opaque): 0
// when it shows in that colour alone.
inline int MostOff(const QImage &picture, QColor colour)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    int most = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - colour.red()), std::abs(qGreen(p) - colour.green()),
                             std::abs(qBlue(p) - colour.blue()), 255 - qAlpha(p)});
        }
    return most;
}

// A BMP header alone that claims a w x h picture of 24 bits a pixel.
inline bool WriteBmpHeader(const QString &path, int w, int h)
{
    auto le32 = [](std::uint32_t v) {
        QByteArray b(4, 0);
        qToLittleEndian<std::uint32_t>(v, b.data());
        return b;
    };
    QByteArray bmp("BM");
    bmp += le32(54) + le32(0) + le32(54);                                   // file size, reserved, data offset
    bmp += le32(40) + le32(std::uint32_t(w)) + le32(std::uint32_t(h));      // info header size, width, height
    bmp += QByteArray("\x01\x00\x18\x00", 4) + le32(0) + le32(0);           // 1 plane, 24 bits, no compression
    bmp += le32(2835) + le32(2835) + le32(0) + le32(0);                     // resolution, colours
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bmp) == bmp.size();
}
