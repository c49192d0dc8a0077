#include "GuiTestEnv.h"
#include "uPMClassList.h"

PELMORA_GUI_TEST_ENV;

// The framework reaches the instrument classes through what start-up registers.
static const bool pelmoraInstrumentClasses = (RegisterInstrumentClasses(), true);
