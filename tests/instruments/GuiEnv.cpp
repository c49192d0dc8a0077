#include "GuiTestEnv.h"

PELMORA_GUI_TEST_ENV;
