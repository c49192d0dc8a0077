#include "UOperatorTable.h"

#include "uOperators.h"

std::array<TOperatorEntry, OperatorSlots> OperatorTable;

const TOperatorEntry& OperatorById(int32_t Id) { return OperatorTable[Id - 1]; }

void InitOperators()
{
    // A longer text must stand before every shorter text it begins with, since
    // the first match wins. "3" and "4" can never match (a digit starts a
    // number) and only keep the search going on to the word operators.
    static const TOperatorEntry Entries[] = {
        {1, OpEqual, "==", 6, true},
        {2, nullptr, "=", 4, false},
        {3, nullptr, "(", 3, false},
        {4, nullptr, ")", 3, false},
        {5, nullptr, ",", 3, false},
        {6, nullptr, ";", 3, false},
        {7, OpNotEqual, "/=", 6, true},
        {8, OpLessEqual, "<=", 6, true},
        {9, OpLess, "<", 6, true},
        {10, OpGreaterEqual, ">=", 6, true},
        {11, OpGreater, ">", 6, true},
        {12, OpAdd, "+", 8, true},
        {13, OpSub, "-", 8, true},
        {14, OpMul, "*", 9, true},
        {15, OpDiv, "/", 9, true},
        {16, OpPower, "^", 10, true},
        {17, nullptr, "3", 10, true},
        {18, nullptr, "4", 10, true},
        {19, OpMod, "mod", 9, true},
        {20, OpAnd, "and", 5, true},
        {21, OpOr, "or", 5, true},
        {22, OpXor, "xor", 5, true},
        {23, OpBitAnd, "bitand", 7, true},
        {24, OpBitOr, "bitor", 7, true},
        {25, OpBitXor, "bitxor", 7, true},
    };
    OperatorTable.fill(TOperatorEntry{});
    for (const TOperatorEntry& Entry : Entries)
        OperatorTable[Entry.Id - 1] = Entry;
}
