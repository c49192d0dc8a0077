/*
 * Hands the element framework one ordered list of every instrument class the program has, each
 * type paired with a name string that spells its class name.
 */
#include "uPMClassList.h"

#include "uPMAnalogDisp.h"
#include "uPMBargraph.h"
#include "uPMBeep.h"
#include "uPMBlinkLED.h"
#include "uPMBmpButton.h"
#include "uPMBmpSlider.h"
#include "uPMBmpSwitch.h"
#include "uPMButton.h"
#include "uPMClock.h"
#include "uPMFileRec.h"
#include "uPMInOut.h"
#include "uPMLUT.h"
#include "uPMMultiLED.h"
#include "uPMNumericDisp.h"
#include "uPMNumericOut.h"
#include "uPMPicture.h"
#include "uPMRemoteLabel.h"
#include "uPMStringSend.h"
#include "uPMSwitch.h"
#include "uPMTimeChart.h"
#include "uPMTrayIcon.h"
#include "uPMXYChart.h"
#include "uPMled.h"

// A new class goes at the end: the order is that of the listings' and save
// sets' building, and the project reader takes the first set whose name
// begins a header line.
void RegisterInstrumentClasses()
{
    // All classes go in a single call, so the list's order is the registration order. Moving an
    // entry changes when its listing and save set are built, and which set the project reader
    // tries first.
    TPMElement::RegisterClasses({
        ElementClass<TPMNumericDisp>("TPMNumericDisp"),
        ElementClass<TPMRemoteLabel>("TPMRemoteLabel"),
        ElementClass<TPMStringSend>("TPMStringSend"),
        ElementClass<TPMButton>("TPMButton"),
        ElementClass<TPMled>("TPMled"),
        ElementClass<TPMBlinkLED>("TPMBlinkLED"),
        ElementClass<TPMSwitch>("TPMSwitch"),
        ElementClass<TPMInOut>("TPMInOut"),
        ElementClass<TPMNumericOut>("TPMNumericOut"),
        ElementClass<TPMClock>("TPMClock"),
        ElementClass<TPMBargraph>("TPMBargraph"),
        ElementClass<TPMMultiLED>("TPMMultiLED"),
        ElementClass<TPMLUT>("TPMLUT"),
        ElementClass<TPMFileRec>("TPMFileRec"),
        ElementClass<TPMAnalogDisp>("TPMAnalogDisp"),
        ElementClass<TPMPicture>("TPMPicture"),
        ElementClass<TPMBmpButton>("TPMBmpButton"),
        ElementClass<TPMBmpSwitch>("TPMBmpSwitch"),
        ElementClass<TPMBmpSlider>("TPMBmpSlider"),
        ElementClass<TPMTimeChart>("TPMTimeChart"),
        ElementClass<TPMXYChart>("TPMXYChart"),
        ElementClass<TPMBeep>("TPMBeep"),
        ElementClass<TPMTrayIcon>("TPMTrayIcon"),
    });
}
