#pragma once
// Double buffers: every hand-over of data between threads goes through one.
// Writers on any thread append to the write half under a short lock; the one
// reader swaps the halves and then reads its half without the lock, so a
// slow reader never holds up a writer for longer than one swap.
//
// Read protocol: if (B.StartRead()) while (B.Read(...)) { ... }
// Always read a half to its end: a half left partly read keeps its count and
// is appended to after the next swap.

#include <atomic>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Fixed halves of Capacity entries; a full half keeps Capacity - 1 entries
// and drops every further one until the next swap.
class TBufferBase
{
public:
    // Called under the buffer's lock once per dropped entry: it must only set
    // a flag, never block or touch the buffer.
    using TFullEvent = std::function<void(TBufferBase&)>;

    explicit TBufferBase(int Capacity);
    virtual ~TBufferBase() = default;
    TBufferBase(const TBufferBase&) = delete;
    TBufferBase& operator=(const TBufferBase&) = delete;

    TFullEvent OnFull; // set by the owner before the buffer is shared

    virtual void Clear();
    // The reader's swap: true when the write half held data, which is now
    // the read half.
    bool StartRead();
    // Advances to the next entry of the read half; false (and the half
    // emptied) at its end.
    bool Next();

    int Capacity() const { return FCapacity; }
    // Entries waiting in the write half; exact only under the writers' lock
    // (between BeginRow and EndRow of a row buffer).
    int Queued() const { return WriteSlot(); }
    int CountA() const { return FCount[0].load(std::memory_order_acquire); }
    int CountB() const { return FCount[1].load(std::memory_order_acquire); }
    int ReadCount() const { return FReadCount; }
    int ReadIndex() const { return FReadIndex; }
    bool WriteToA() const { return FWriteHalf == 0; }

protected:
    // Takes a count that a store at WriteSlot() just filled into account.
    virtual void IncWrite();
    // Under the lock, right after the halves changed roles.
    virtual void AfterSwap() {}
    virtual void ResizeHalf(int Half, int Size) = 0;
    void DoFull();

    int WriteHalf() const { return FWriteHalf; }
    int ReadHalf() const { return 1 - FWriteHalf; }
    int WriteSlot() const { return FCount[FWriteHalf].load(std::memory_order_relaxed); }
    void SetWriteCount(int N) { FCount[FWriteHalf].store(N, std::memory_order_release); }
    std::unique_lock<std::recursive_mutex> LockWriter() { return std::unique_lock(FLock); }
    void LockRow() { FLock.lock(); }
    void UnlockRow() { FLock.unlock(); }
    // Sizes both halves to Capacity entries; typed constructors call it once
    // their storage exists.
    void InitHalves();

private:
    std::recursive_mutex FLock;
    // The reader peeks at the write half's count without the lock, and
    // empties its own half without it; both must be whole reads and writes.
    std::atomic<int> FCount[2] = {0, 0};
    int FWriteHalf = 0; // changed only by the reader, under the lock
    int FCapacity;
    int FReadCount = 0;
    int FReadIndex = -1;
};

// Halves that start at Capacity entries and grow by Capacity; with MaxCount
// above 0 a half keeps at most MaxCount + 1 entries. The half that grew is
// shrunk back at the swap that makes it the write half again.
class TExtendBufferBase : public TBufferBase
{
public:
    explicit TExtendBufferBase(int Capacity, int MaxCount = 0);
    void Clear() override;

    int MaxCount() const { return FMaxCount; }
    void SetMaxCount(int MaxCount) { FMaxCount = MaxCount; }
    int SizeA() const { return FSize[0]; }
    int SizeB() const { return FSize[1]; }

protected:
    void IncWrite() override;
    void AfterSwap() override;
    void SetLengthA(int Size) { SetLength(0, Size); }
    void SetLengthB(int Size) { SetLength(1, Size); }

private:
    void SetLength(int Half, int Size);
    int FMaxCount;
    int FSize[2] = {0, 0};
};

// The storage and typed access shared by every buffer: two arrays of Entry
// over either kind (TBufferBase or TExtendBufferBase).
template <class Entry, class Kind>
class TTypedBuffer : public Kind
{
public:
    template <class... KindArgs>
    explicit TTypedBuffer(KindArgs... Args) : Kind(Args...)
    {
        this->InitHalves();
    }

    void Add(const Entry& E)
    {
        auto Guard = this->LockWriter();
        FHalves[this->WriteHalf()][this->WriteSlot()] = E;
        this->IncWrite();
    }

    bool Read(Entry& E)
    {
        if (!this->Next())
            return false;
        E = Current();
        return true;
    }

protected:
    void ResizeHalf(int Half, int Size) override
    {
        FHalves[Half].resize(Size, FBlank);
        if (static_cast<int>(FHalves[Half].capacity()) > Size * 2)
            FHalves[Half].shrink_to_fit();
    }

    const Entry& Current() const { return FHalves[this->ReadHalf()][this->ReadIndex()]; }
    Entry& WriteEntry() { return FHalves[this->WriteHalf()][this->WriteSlot()]; }
    // What new slots start as; row buffers make it a row of Columns values.
    // A new row width empties the buffer and reshapes every slot.
    void Reshape(const Entry& Blank)
    {
        auto Guard = this->LockWriter();
        this->Clear();
        SetBlank(Blank);
    }
    void SetBlank(const Entry& Blank)
    {
        FBlank = Blank;
        for (auto& Half : FHalves)
            for (auto& Slot : Half)
                Slot = Blank;
    }

private:
    std::vector<Entry> FHalves[2];
    Entry FBlank{};
};

// Received bytes of the terminal page.
using TCharBuffer = TTypedBuffer<char, TBufferBase>;
// The URL port's request queue.
using TStringBuffer = TTypedBuffer<std::string, TBufferBase>;
// Sent frames of the terminal page, console texts.
using TStringExtendBuffer = TTypedBuffer<std::string, TExtendBufferBase>;

// A text with a second value, added and read together.
template <class Second, class Kind>
class TStringPairBuffer : public TTypedBuffer<std::pair<std::string, Second>, Kind>
{
    using Base = TTypedBuffer<std::pair<std::string, Second>, Kind>;

public:
    using Base::Base;
    using Base::Add;
    using Base::Read;
    void Add(const std::string& S, Second X) { Add(std::pair(S, X)); }
    bool Read(std::string& S, Second& X)
    {
        if (!this->Next())
            return false;
        S = this->Current().first;
        X = this->Current().second;
        return true;
    }
};

// Received frames of the terminal page and whether an instrument took them.
using TStringBoolBuffer = TStringPairBuffer<bool, TBufferBase>;
// The hub's send queue of frames and their channels.
using TStringIntExtendBuffer = TStringPairBuffer<int, TExtendBufferBase>;

// Rows of Columns doubles: chart samples.
class TRealArrayBuffer : public TTypedBuffer<std::vector<double>, TBufferBase>
{
public:
    explicit TRealArrayBuffer(int Capacity, int Columns = 2);
    int Columns() const { return FColumns; }
    // Empties the buffer when the number changes.
    void SetColumns(int Columns);
    // Missing values are 0, extra values are ignored.
    void Add(std::span<const double> Row);
    void Add(std::initializer_list<double> Row) { Add(std::span(Row.begin(), Row.size())); }
    using TTypedBuffer::Read;
    // Any thread: the rows written since the reader's last swap go, and
    // their room with them; the half being read stays as it is.
    void DropWritten();

private:
    int FColumns;
};

// The time chart's samples; behaves as TRealArrayBuffer.
class TDoubleArrayBuffer : public TRealArrayBuffer
{
public:
    using TRealArrayBuffer::TRealArrayBuffer;
};

// One recorder cell: a text or a number.
struct TKombiCell {
    std::string Text;
    double Number = 0;
    bool IsNumber = false;
};

// Rows of Columns cells for the file recorder, written cell by cell between
// BeginRow and EndRow or DropRow (which hold the lock), read cell by cell
// after Next.
class TKombiArrayExtendBuffer : public TTypedBuffer<std::vector<TKombiCell>, TExtendBufferBase>
{
public:
    explicit TKombiArrayExtendBuffer(int Capacity, int MaxCount = 0, int Columns = 2);
    void Clear() override;
    int Columns() const { return FColumns; }
    void SetColumns(int Columns);
    // The memory the rows of a half may take, 0 for no bound: a row that
    // would pass it is dropped as a row beyond MaxCount is.
    void SetMaxBytes(std::size_t MaxBytes) { FMaxBytes = MaxBytes; }

    void BeginRow();
    void SetText(int Column, const std::string& Text);
    void SetNumber(int Column, double Number);
    void EndRow();
    // Ends the row begun without keeping it, and reports it as dropped.
    void DropRow();

    bool IsNumber(int Column) const;
    double GetNumber(int Column) const;
    std::string GetText(int Column) const;

protected:
    void AfterSwap() override;

private:
    TKombiCell* WriteCell(int Column);
    const TKombiCell* ReadCell(int Column) const;
    int FColumns;
    std::size_t FMaxBytes = 0;
    std::size_t FBytes[2] = {0, 0}; // of the rows counted in each half
};
