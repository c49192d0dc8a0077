#pragma once
// The one receive framing rule of every port kind: cuts received bytes into
// frames "#<channel><F|S><value>;" for the channel hub.

#include "uPMPorts.h"

#include <string_view>

class TFrameAssembler {
public:
    // A received frame is at most this long, "#" and ";" included.
    static constexpr int MaxFrameLength = 255;

    // A frame that holds MaxFrameLength characters without its ";" takes no
    // further byte, not even a "#" or a dropped control character: the frame is
    // dropped. Stream: a serial line; the bytes up to the next "#" are skipped.
    // Datagram: a UDP datagram or an HTTP answer body; the rest of the datagram
    // is dropped with it, and frames never span datagrams.
    enum class TMode { Stream, Datagram };

    explicit TFrameAssembler(TMode Mode = TMode::Stream) : Mode(Mode) {}

    // Takes one received byte. True when it completed a frame; Frame() and
    // Notify() then describe it until the next call.
    bool Push(char C);

    std::string_view Frame() const { return {Buffer, static_cast<std::size_t>(Length)}; }
    // False for a silent frame: its "#" directly followed a "/".
    bool Notify() const { return FrameNotify; }

    // A receive error or a stop request: the frame being assembled is dropped,
    // never completed.
    void Abort();
    // Datagram mode: the datagram ended. An unfinished frame is dropped, and the
    // first "#" of the next datagram is never silent.
    void EndDatagram();

private:
    enum class TState : unsigned char { Hunt, InFrame, SkipDatagram };

    void Drop();

    TMode Mode;
    TState State = TState::Hunt;
    bool FrameNotify = true;
    char Prev = ' ';
    int Length = 0;
    char Buffer[MaxFrameLength];
};

inline bool TFrameAssembler::Push(char C)
{
    const char P = Prev;
    Prev = C;
    if (State == TState::InFrame && Length == MaxFrameLength)
        Drop();
    if (C == '#') {
        if (State == TState::SkipDatagram)
            return false;
        Buffer[0] = '#';
        Length = 1;
        FrameNotify = P != '/';
        State = TState::InFrame;
        return false;
    }
    if (State != TState::InFrame)
        return false;
    if (static_cast<unsigned char>(C) < 32 && TPMPort::IsDroppedControlChar(C, Buffer[Length - 1]))
        return false;
    Buffer[Length++] = C;
    if (C != ';')
        return false;
    State = TState::Hunt;
    return true;
}
