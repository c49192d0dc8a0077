// Attacks the project file reader with any text as a whole project file: the
// general set, the three port sets and the sheet set with its background are
// registered as at start-up. Each input finds the project as a new project
// leaves it, and leaves it so again. Instrument sets join as their classes
// register them.

#include "EmptyProject.h"
#include "uFileLoader.h"
#include "uPMControls.h"
#include "uPMPorts.h"
#include "uPortLoadSets.h"
#include "uSettings.h"
#include "uSheet.h"

#include <QApplication>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

void StartOnce()
{
    static bool Started = false;
    if (Started)
        return;
    Started = true;
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // no display needed to read a file
    static int Argc = 1;
    static char Name[] = "fuzz_project";
    static char* Argv[] = {Name, nullptr};
    new QApplication(Argc, Argv);
    static auto RunSheet = std::make_unique<QWidget>();
    RunSheet->resize(800, 621);
    TSheet::CreateFirstSheet(RunSheet.get());
    TPMElement::CreateRefreshList();
    TSheet::BuildLoadSet();
    TProjectGeneralSettings::Init();
    RegisterPortLoaders();
    TFileLoad::Init();
    EmptyProject();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    StartOnce();
    TFLLines Lines;
    Lines.SetText(std::string_view(reinterpret_cast<const char*>(Data), Size));
    TFileLoad::LoadLines(Lines, nullptr);
    // What was read must write back out.
    TFLWriter W;
    TFileLoad::WriteProject(W, nullptr);
    // Nothing read stays behind, for the next input nor for the leak check at exit.
    EmptyProject();
    return 0;
}
