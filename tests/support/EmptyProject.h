#pragma once
// What a new project leaves before a load: no port, the first sheet alone,
// empty and with its default background. For tests and fuzz targets that read
// project text into a running set-up.

#include "uPMPorts.h"
#include "uSheet.h"
#include "uSheetBckgnd.h"

inline void EmptyProject()
{
    TPMPort::FreeAllPorts();
    while (SheetList.size() > 1)
        TSheet::SheetDelete(int(SheetList.size()) - 1);
    TSheet::ClearElements(SheetList.front());
    ActiveSheet = SheetList.front();
    ActiveSheet->Bckgnd->Reset();
    FirstSheetPending = true;
}
