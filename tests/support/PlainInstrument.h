// A minimal instrument that stores only the keys every instrument shares;
// for file tests and benchmarks that need instruments but no class's drawing.
#pragma once

#include "uFileLoader.h"
#include "uPMControls.h"
#include "uSheet.h"

class TPlainInstrument : public TPMElement {
public:
    // Every instance shares the one load set from LoadSet, so files read and write only the keys
    // registered there.
    explicit TPlainInstrument(QWidget *owner) : TPMElement(owner) { PMFileLoadSet = LoadSet(); }

    // Creates the instrument on the active sheet's surface, so ActiveSheet must be set whenever
    // the loader calls it.
    static TPMElement *ElemCreate() { return new TPlainInstrument(ActiveSheet->Surface()); }

    static TFLSet *LoadSet()
    {
        // Built once, on the first call, and reused by every later call and instance.
        static TFLSet *Set = nullptr;
        if (Set)
            return Set;
        Set = TFLSet::Create<TPMElement>("PMTESTINSTR", [] { return ElemCreate(); });
        using C = TPlainInstrument;
        TFLBuilder<TPMElement, C> B(*Set);
        B.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
        B.String("denom", &C::GetDenom, &C::SetDenom);
        B.String("source", &C::GetSource, &C::SetSource);
        // One key carries both coordinates, each through its own getter and setter pair.
        B.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
        B.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
        B.Real("initVal", &C::GetInitVal, &C::SetInitVal);
        B.Color("bckGndColor", &C::GetBckGndColor, &C::SetBckGndColor);
        B.Color("frameColor", &C::GetFrameColor, &C::SetFrameColor);
        B.Integer("framewidth", &C::GetFrameWidth, &C::SetFrameWidth);
        return Set;
    }
};
