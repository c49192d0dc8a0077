// Attacks the receive framing with any bytes: once as a serial byte stream and
// once as UDP datagrams (the input split at each 0xFF byte). Every completed
// frame must have the shape the hub relies on and the silence its "#" earned,
// and no frame completes in a datagram after one that ran full; each is then
// applied at a hub, as a port's receive thread does.

#include "uFrameAssembler.h"
#include "uTerminal.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr unsigned char DatagramEnd = 0xFF;

void Require(bool Condition)
{
    if (!Condition)
        __builtin_trap();
}

// "#" first, ";" last and nowhere else, no control character but a CR and an
// LF that does not follow one, never longer than a receiver takes.
void CheckShape(std::string_view Frame)
{
    Require(Frame.size() >= 2 && Frame.size() <= TFrameAssembler::MaxFrameLength);
    Require(Frame.front() == '#' && Frame.back() == ';');
    for (std::size_t I = 1; I + 1 < Frame.size(); ++I) {
        const auto C = static_cast<unsigned char>(Frame[I]);
        Require(C != '#' && C != ';');
        Require(C >= 32 || C == '\r' || C == '\n');
        Require(!(C == '\n' && Frame[I - 1] == '\r'));
    }
}

// Whether a frame of this run has certainly filled all its characters and been
// offered one more byte. Counted from the bytes that are always stored
// (printable, neither "#" nor ";") right after a "#"; a run that holds others
// is not judged.
class TOverrun {
public:
    void Take(unsigned char C)
    {
        if (Plain == TFrameAssembler::MaxFrameLength - 1)
            Overran = true;
        if (C == '#')
            Plain = 0;
        else if (Plain >= 0 && C >= 32 && C != ';')
            ++Plain;
        else
            Plain = -1;
    }
    bool Overran = false;

private:
    int Plain = -1; // such bytes since the last "#"; -1 when not judged
};

// Feeds one run of bytes: the whole stream, or one datagram, before whose
// first byte nothing can silence a frame.
void Feed(TFrameAssembler& Assembler, TTerminal& Hub, std::string_view Bytes, bool Datagram)
{
    std::size_t LastHash = std::string_view::npos;
    TOverrun Overrun;
    for (std::size_t I = 0; I < Bytes.size(); ++I) {
        if (Bytes[I] == '#')
            LastHash = I;
        Overrun.Take(static_cast<unsigned char>(Bytes[I]));
        if (!Assembler.Push(Bytes[I]))
            continue;
        CheckShape(Assembler.Frame());
        // Control characters are dropped, so a frame is never longer than the
        // bytes since its "#", which lie in this run.
        Require(LastHash != std::string_view::npos);
        Require(Assembler.Frame().size() <= I - LastHash + 1);
        const bool Silent = LastHash > 0 && Bytes[LastHash - 1] == '/';
        Require(Assembler.Notify() == !Silent);
        // A frame that ran full drops the rest of its datagram.
        Require(!(Datagram && Overrun.Overran));
        Hub.ParseMessage(Assembler.Frame(), nullptr, Assembler.Notify());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static TTerminal Hub;
    const std::string_view Input(reinterpret_cast<const char*>(Data), Size);

    TFrameAssembler Stream(TFrameAssembler::TMode::Stream);
    Feed(Stream, Hub, Input, false);

    TFrameAssembler Datagrams(TFrameAssembler::TMode::Datagram);
    std::size_t Begin = 0;
    while (Begin <= Input.size()) {
        std::size_t End = Input.find(static_cast<char>(DatagramEnd), Begin);
        if (End == std::string_view::npos)
            End = Input.size();
        Feed(Datagrams, Hub, Input.substr(Begin, End - Begin), true);
        Datagrams.EndDatagram();
        Begin = End + 1;
    }
    return 0;
}
