#pragma once
// Picture files larger than the toolkit likes to read, written without ever
// holding the picture: a black PNG made straight from its compressed lines,
// and a BMP that is only a header claiming its size.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <cstdint>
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
    QByteArray header = BigEndian(std::uint32_t(w)) + BigEndian(std::uint32_t(h));
    header += char(8);
    header += char(colourType);
    header += QByteArray("\x00\x00\x00", 3); // deflate, no filter, no interlace
    const std::uint64_t total = std::uint64_t(h) * (1 + std::uint64_t(w) * channels);
    constexpr qsizetype piece = 16 << 20;
    const QByteArray zeros = DeflatedZeros(piece), rest = DeflatedZeros(qsizetype(total % piece));
    if (zeros.isEmpty() || rest.isEmpty())
        return false;
    const QByteArray whole = Chunk("IDAT", zeros);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write("\x89PNG\r\n\x1a\n", 8) != 8 || f.write(Chunk("IHDR", header)) <= 0 ||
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
