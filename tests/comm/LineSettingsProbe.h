#pragma once
// Reads a tty's line settings back through the kernel's termios2, which the
// C library's termios cannot show for rates without a Bnnn constant.

struct TLineSettings {
  unsigned InSpeed = 0;
  unsigned OutSpeed = 0;
  int Databits = 0;
  char Parity = '?';
  bool TwoStopBits = false;
  bool FlowControl = false;  // hardware or software flow control on
  bool Raw = false;          // no echo, no canonical input, no CR/LF translation
};

TLineSettings ProbeLineSettings(int Fd);
// Data bits, parity and stop bits as a c_cflag value states them.
TLineSettings DecodeLineFlags(unsigned Cflag);
