#include "uBuffer.h"

#include <algorithm>

TBufferBase::TBufferBase(int Capacity) : FCapacity(std::max(Capacity, 1)) {}

void TBufferBase::InitHalves()
{
    ResizeHalf(0, FCapacity);
    ResizeHalf(1, FCapacity);
}

void TBufferBase::Clear()
{
    auto Guard = LockWriter();
    FCount[0].store(0, std::memory_order_release);
    FCount[1].store(0, std::memory_order_release);
    FReadCount = 0;
    FReadIndex = -1;
}

bool TBufferBase::StartRead()
{
    // Only this thread changes FWriteHalf, so it may look without the lock; a
    // count that is one entry stale just leaves that entry for the next read.
    if (FCount[FWriteHalf].load(std::memory_order_acquire) == 0)
        return false;
    auto Guard = LockWriter();
    FReadCount = FCount[FWriteHalf].load(std::memory_order_relaxed);
    FWriteHalf = 1 - FWriteHalf;
    FReadIndex = -1;
    AfterSwap();
    return true;
}

bool TBufferBase::Next()
{
    ++FReadIndex;
    if (FReadIndex < FReadCount)
        return true;
    // Writers never reach the read half, so emptying it needs no lock.
    FCount[ReadHalf()].store(0, std::memory_order_release);
    return false;
}

void TBufferBase::IncWrite()
{
    int N = WriteSlot() + 1;
    if (N >= FCapacity) {
        // The last slot stays uncounted: it takes (and loses) every further
        // entry until the reader swaps.
        N = FCapacity - 1;
        DoFull();
    }
    SetWriteCount(N);
}

void TBufferBase::DoFull()
{
    if (OnFull)
        OnFull(*this);
}

TExtendBufferBase::TExtendBufferBase(int Capacity, int MaxCount)
    : TBufferBase(Capacity), FMaxCount(MaxCount), FSize{this->Capacity(), this->Capacity()}
{
}

void TExtendBufferBase::Clear()
{
    auto Guard = LockWriter();
    TBufferBase::Clear();
    SetLengthA(Capacity());
    SetLengthB(Capacity());
}

void TExtendBufferBase::IncWrite()
{
    int N = WriteSlot();
    if (FMaxCount > 0 && N > FMaxCount) {
        DoFull();
        return;
    }
    ++N;
    // Keep a free slot at index Count for the next store.
    if (N >= FSize[WriteHalf()])
        SetLength(WriteHalf(), FSize[WriteHalf()] + Capacity());
    SetWriteCount(N);
}

void TExtendBufferBase::AfterSwap()
{
    // A half read only partly still holds its entries; never cut below them.
    int Needed = std::max(Capacity(), WriteSlot() + 1);
    if (FSize[WriteHalf()] > Needed)
        SetLength(WriteHalf(), Needed);
}

void TExtendBufferBase::SetLength(int Half, int Size)
{
    FSize[Half] = Size;
    ResizeHalf(Half, Size);
}

TRealArrayBuffer::TRealArrayBuffer(int Capacity, int Columns) : TTypedBuffer(Capacity), FColumns(std::max(Columns, 1))
{
    SetBlank(std::vector<double>(FColumns, 0.0));
}

void TRealArrayBuffer::SetColumns(int Columns)
{
    Columns = std::max(Columns, 1);
    if (Columns == FColumns)
        return;
    FColumns = Columns;
    Reshape(std::vector<double>(FColumns, 0.0));
}

void TRealArrayBuffer::Add(std::span<const double> Row)
{
    auto Guard = LockWriter();
    std::vector<double>& Slot = WriteEntry();
    size_t N = std::min(Row.size(), Slot.size());
    std::copy_n(Row.begin(), N, Slot.begin());
    std::fill(Slot.begin() + N, Slot.end(), 0.0);
    IncWrite();
}

void TRealArrayBuffer::DropWritten()
{
    auto Guard = LockWriter();
    SetWriteCount(0);
}

TKombiArrayExtendBuffer::TKombiArrayExtendBuffer(int Capacity, int MaxCount, int Columns)
    : TTypedBuffer(Capacity, MaxCount), FColumns(std::max(Columns, 1))
{
    SetBlank(std::vector<TKombiCell>(FColumns));
}

void TKombiArrayExtendBuffer::SetColumns(int Columns)
{
    Columns = std::max(Columns, 1);
    if (Columns == FColumns)
        return;
    FColumns = Columns;
    Reshape(std::vector<TKombiCell>(FColumns));
}

void TKombiArrayExtendBuffer::BeginRow() { LockRow(); }

void TKombiArrayExtendBuffer::SetText(int Column, const std::string& Text)
{
    if (TKombiCell* Cell = WriteCell(Column)) {
        Cell->Text = Text;
        Cell->IsNumber = false;
    }
}

void TKombiArrayExtendBuffer::SetNumber(int Column, double Number)
{
    if (TKombiCell* Cell = WriteCell(Column)) {
        Cell->Number = Number;
        Cell->IsNumber = true;
    }
}

namespace {

// What a row holds in memory: its slot, its cells and the texts they own.
std::size_t RowBytes(const std::vector<TKombiCell>& Row)
{
    std::size_t Bytes = sizeof Row + Row.size() * sizeof(TKombiCell);
    for (const TKombiCell& Cell : Row)
        Bytes += Cell.Text.size();
    return Bytes;
}

} // namespace

void TKombiArrayExtendBuffer::Clear()
{
    auto Guard = LockWriter();
    TTypedBuffer::Clear();
    FBytes[0] = FBytes[1] = 0;
}

void TKombiArrayExtendBuffer::EndRow()
{
    const std::size_t Bytes = RowBytes(WriteEntry());
    if (FMaxBytes > 0 && FBytes[WriteHalf()] + Bytes > FMaxBytes) {
        DropRow();
        return;
    }
    const int Before = WriteSlot();
    IncWrite();
    if (WriteSlot() != Before)
        FBytes[WriteHalf()] += Bytes;
    UnlockRow();
}

void TKombiArrayExtendBuffer::DropRow()
{
    DoFull();
    UnlockRow();
}

// The half that was read is empty now; one read only partly keeps its count.
void TKombiArrayExtendBuffer::AfterSwap()
{
    TTypedBuffer::AfterSwap();
    if (WriteSlot() == 0)
        FBytes[WriteHalf()] = 0;
}

bool TKombiArrayExtendBuffer::IsNumber(int Column) const
{
    const TKombiCell* Cell = ReadCell(Column);
    return Cell && Cell->IsNumber;
}

double TKombiArrayExtendBuffer::GetNumber(int Column) const
{
    const TKombiCell* Cell = ReadCell(Column);
    return Cell ? Cell->Number : 0;
}

std::string TKombiArrayExtendBuffer::GetText(int Column) const
{
    const TKombiCell* Cell = ReadCell(Column);
    return Cell ? Cell->Text : std::string();
}

TKombiCell* TKombiArrayExtendBuffer::WriteCell(int Column)
{
    std::vector<TKombiCell>& Row = WriteEntry();
    return (Column >= 0 && Column < static_cast<int>(Row.size())) ? &Row[Column] : nullptr;
}

const TKombiCell* TKombiArrayExtendBuffer::ReadCell(int Column) const
{
    if (ReadIndex() < 0 || ReadIndex() >= ReadCount())
        return nullptr;
    const std::vector<TKombiCell>& Row = Current();
    return (Column >= 0 && Column < static_cast<int>(Row.size())) ? &Row[Column] : nullptr;
}
