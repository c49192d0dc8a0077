#pragma once
// Colours are kept as 32-bit values $00BBGGRR (red in the low byte), as the files
// store them; this turns one into a QColor.

#include <QColor>
#include <cstdint>

inline QColor BGR(std::uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
