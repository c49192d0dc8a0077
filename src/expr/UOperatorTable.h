#pragma once
// The operators of the formula language: text, priority, binary flag and
// procedure, in the slot order the lexer searches.

#include <array>
#include <cstdint>
#include <string>

using TOperatorProc = void (*)();

struct TOperatorEntry {
    int32_t Id = 0; // the slot number; 0 = empty slot
    TOperatorProc Proc = nullptr;
    std::string Text;
    int32_t Priority = 0;
    bool Binary = false;
};

constexpr int OperatorSlots = 100;

// Ids the parser needs by name.
enum TOperatorId : int32_t {
    OpIdEqual = 1,
    OpIdAssign = 2,
    OpIdOpenBracket = 3,
    OpIdCloseBracket = 4,
    OpIdComma = 5,
    OpIdSemicolon = 6,
    OpIdAdd = 12,
    OpIdSub = 13,
    OpIdMul = 14,
};

// Slot n (1..100) lives at index n - 1.
extern std::array<TOperatorEntry, OperatorSlots> OperatorTable;

const TOperatorEntry& OperatorById(int32_t Id);

void InitOperators();
