#pragma once
// Writing an instrument's save set to text and reading it back into a new
// instrument, as the project files do, for the round-trip tests.

#include "uFileLoader.h"
#include "uPMControls.h"
#include "uSheet.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

inline std::string SavedText(TPMElement *e)
{
    TFLWriter w;
    e->PMFileLoadSet->SaveSet<TPMElement>(w, e);
    return w.Text();
}

// The keys of a saved block, in order, without the header line.
inline std::vector<std::string> SavedKeys(TPMElement *e)
{
    std::istringstream in(SavedText(e));
    std::vector<std::string> keys;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
        keys.push_back(line.substr(0, line.find(' ')));
    return keys;
}

// Reads set text (header line first) into a new instrument made by the set's factory.
inline TPMElement *LoadedFromText(TFLSet *set, const std::string &text)
{
    const std::size_t before = ActiveSheet->ElementList.size();
    TFLLines lines;
    lines.SetText(text);
    std::string header;
    bool ok = false;
    lines.ReadLine(header, ok);
    set->LoadSet(lines);
    EXPECT_GT(ActiveSheet->ElementList.size(), before);
    return ActiveSheet->ElementList.size() > before ? ActiveSheet->ElementList[before] : nullptr;
}

// Reads a saved block back into a new instrument made by the set's factory.
inline TPMElement *LoadedCopy(TPMElement *e)
{
    TPMElement *copy = LoadedFromText(e->PMFileLoadSet, SavedText(e));
    return copy == e ? nullptr : copy;
}

// The saved block of a copy made by Duplicate (moved back to e's place) and
// of one read back from e's block equal e's own.
inline void ExpectCopiesKeepEverySavedValue(TPMElement *e)
{
    SCOPED_TRACE(e->GetTypeName());
    TPMElement *loaded = LoadedCopy(e);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(SavedText(loaded), SavedText(e));
    TPMElement *copy = e->Duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->pos(), QPoint(0, 0));
    int x = e->x(), y = e->y();
    copy->SetPosX(x);
    copy->SetPosY(y);
    EXPECT_EQ(SavedText(copy), SavedText(e));
}
