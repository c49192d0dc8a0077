/*
 * Resets the frame state after a dropped frame, an abort or a datagram's end.
 */
#include "uFrameAssembler.h"

void TFrameAssembler::Drop()
{
    Length = 0;
    State = Mode == TMode::Datagram ? TState::SkipDatagram : TState::Hunt;
}

void TFrameAssembler::Abort()
{
    Length = 0;
    State = TState::Hunt;
}

void TFrameAssembler::EndDatagram()
{
    Length = 0;
    State = TState::Hunt;
    Prev = ' ';
}
