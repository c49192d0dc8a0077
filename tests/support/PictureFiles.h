#pragma once
// Picture files larger than the toolkit likes to read, written without ever
// holding the picture: a black PNG made straight from its compressed lines,
// and a BMP that is only a header claiming its size.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <cstdint>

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

} // namespace PictureFiles

// A black w x h RGB PNG at path; false when it could not be written.
inline bool WriteBlackPng(const QString &path, int w, int h)
{
    using namespace PictureFiles;
    QByteArray header = BigEndian(std::uint32_t(w)) + BigEndian(std::uint32_t(h));
    header += QByteArray("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
    // Each line: filter byte 0 and three zero bytes a pixel. qCompress makes a
    // zlib stream behind four bytes of length.
    const QByteArray lines = qCompress(QByteArray(qsizetype(h) * (1 + qsizetype(w) * 3), '\0'), 9).mid(4);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("\x89PNG\r\n\x1a\n", 8) == 8 &&
           f.write(Chunk("IHDR", header) + Chunk("IDAT", lines) + Chunk("IEND", QByteArray())) > 0;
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
