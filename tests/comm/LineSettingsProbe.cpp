/*
 * Decodes a c_cflag value into data bits, parity and stop bits. ProbeLineSettings adds both
 * speeds, flow control and raw mode, all read through the TCGETS2 ioctl.
 */
#include "LineSettingsProbe.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace {

char ParityOf(unsigned Cflag) {
  if ((Cflag & PARENB) == 0)
    return 'N';
  bool Odd = (Cflag & PARODD) != 0;
  // CMSPAR makes parity sticky: with PARODD it is mark ('M'), without it space ('S').
  if ((Cflag & CMSPAR) != 0)
    return Odd ? 'M' : 'S';
  return Odd ? 'O' : 'E';
}

int DatabitsOf(unsigned Cflag) {
  switch (Cflag & CSIZE) {
  case CS5: return 5;
  case CS6: return 6;
  case CS7: return 7;
  default: return 8;
  }
}

} // namespace

TLineSettings DecodeLineFlags(unsigned Cflag) {
  TLineSettings S;
  S.Databits = DatabitsOf(Cflag);
  S.Parity = ParityOf(Cflag);
  S.TwoStopBits = (Cflag & CSTOPB) != 0;
  return S;
}

TLineSettings ProbeLineSettings(int Fd) {
  termios2 T{};
  TLineSettings S;
  // On a failed ioctl the defaults come back: zero speeds, Databits 0 and parity '?'.
  if (::ioctl(Fd, TCGETS2, &T) != 0)
    return S;
  S = DecodeLineFlags(T.c_cflag);
  S.InSpeed = T.c_ispeed;
  S.OutSpeed = T.c_ospeed;
  S.FlowControl = (T.c_cflag & CRTSCTS) != 0 || (T.c_iflag & (IXON | IXOFF)) != 0;
  S.Raw = (T.c_lflag & (ECHO | ICANON | ISIG)) == 0 && (T.c_iflag & (ICRNL | INLCR | IGNCR)) == 0 &&
          (T.c_oflag & OPOST) == 0;
  return S;
}
