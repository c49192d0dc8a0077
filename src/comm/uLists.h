#pragma once
// Small growable lists: channel numbers a formula reads, receivers and senders
// of a channel, and the columns of a look-up-table file while it is read.
// They own nothing they point to.

#include <cstdint>
#include <vector>

// Grows by exactly one per Add, so Items() always holds exactly Count()
// entries; built once per compilation and then only read.
class TIntList
{
public:
    explicit TIntList(int N = 0);
    void Add(int32_t V);
    void Clear();
    int Count() const { return static_cast<int>(FItems.size()); }
    int32_t& operator[](int I) { return FItems[I]; }
    int32_t operator[](int I) const { return FItems[I]; }
    const std::vector<int32_t>& Items() const { return FItems; }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<int32_t> FItems;
};

// Pointers that are not owned; Items() always holds exactly Count() entries.
// TPtrList holds untyped pointers; TPtrListOf<T> spares its users the casts.
template <class T>
class TPtrListOf
{
public:
    void Add(T* P) { FItems.push_back(P); }
    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    T* operator[](int I) const { return FItems[I]; }
    const std::vector<T*>& Items() const { return FItems; }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<T*> FItems;
};

using TPtrList = TPtrListOf<void>;

// Grows in steps of Step entries, for files with many lines; Items() is the
// allocated array (at least Count() entries), Trim() cuts it to Count().
class TRealList
{
public:
    explicit TRealList(int Step);
    void Add(double X);
    void Trim();
    int Count() const { return FCount; }
    int Step() const { return FStep; }
    double& operator[](int I) { return FItems[I]; }
    double operator[](int I) const { return FItems[I]; }
    const std::vector<double>& Items() const { return FItems; }

private:
    std::vector<double> FItems;
    int FCount = 0;
    int FStep;
};
