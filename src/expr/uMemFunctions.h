#pragma once
// Functions that remember something between evaluations of their formula:
// "last", "z", "seqmin", "seqmax", "count" and "floatavg". The lexer makes a
// new instance for each appearance in a formula; the function token owns it.

#include <limits>
#include <memory>
#include <vector>

#include "UFunctions.h"

// One appearance of a memory function with its own memory. Every live
// instance is listed in MemFunctionList from construction to destruction,
// so ResetAll reaches exactly the instances that still exist.
class TMemFunction : public TFunctionDefins {
public:
    TMemFunction();
    ~TMemFunction() override;
    TMemFunction(const TMemFunction&) = delete;
    TMemFunction& operator=(const TMemFunction&) = delete;

    // Pops the arguments, updates the memory, pushes the result.
    virtual void StoreVal(int32_t ArgCount) { (void)ArgCount; }
    // Returns the memory to its start value.
    virtual void Reset() { }

    // Resets every live instance: at the end of a compile, and by the value
    // reset, which holds the ReceiveLock around it.
    static void ResetAll();

private:
    static void Handle(TFunctionDefins* Object, int32_t ArgCount);
};

// The definition the lexer matches; its factory makes the instances.
class TMemFunctionDefins : public TFunctionDefins {
public:
    using TFactory = std::unique_ptr<TMemFunction> (*)();

    TMemFunctionDefins(const std::string& Name, int32_t ArgCount, TFactory Factory);
    std::unique_ptr<TMemFunction> NewInstance() const;

private:
    TFactory Factory;
};

// The six definitions, in the order the lexer tries them.
extern std::vector<TMemFunctionDefins*> MemFunctionDefs;
// Every live instance.
extern std::vector<TMemFunction*> MemFunctionList;

void InitMemFunctions();

class TMemFctLast : public TMemFunction {
public:
    void StoreVal(int32_t ArgCount) override;
    void Reset() override;

private:
    double Stored = 0.0;
};

// Same memory as "last"; the name of the unit delay in sampled-data terms.
class TMemFctZ : public TMemFctLast { };

class TMemFctSeqMin : public TMemFunction {
public:
    void StoreVal(int32_t ArgCount) override;
    void Reset() override;

private:
    double Stored = std::numeric_limits<double>::infinity();
};

class TMemFctSeqMax : public TMemFunction {
public:
    void StoreVal(int32_t ArgCount) override;
    void Reset() override;

private:
    double Stored = -std::numeric_limits<double>::infinity();
};

class TMemFctCount : public TMemFunction {
public:
    void StoreVal(int32_t ArgCount) override;
    void Reset() override;

private:
    double Stored = 0.0;
};

// Moving average over the last n values, values before the start counting
// as 0.
class TMemFctFloatAvg : public TMemFunction {
public:
    // A window length from a device value must not allocate without bound on
    // the receive thread.
    static constexpr int32_t MaxWindow = 100000;

    void StoreVal(int32_t ArgCount) override;
    void Reset() override;

private:
    void Restart(int32_t NewLength, double X);
    void Advance(double X);

    std::vector<double> Ring;
    int32_t Length = 0;
    int32_t Position = 0;
    double Mean = 0.0;
};
