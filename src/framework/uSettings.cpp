/*
 * Builds the "PMGENERAL" set once, binding each key to a getter and setter pair on a single
 * instance. The compile-state flag lives in TPMElement::CompileState. The console values go to
 * whatever Console() returns: the bound page, or the built-in store.
 */
#include "uSettings.h"

#include "uPMControls.h"

THook<void(bool)> TProjectGeneralSettings::OnCompileState{"TProjectGeneralSettings::OnCompileState"};

namespace {

TProjectGeneralSettings *Instance = nullptr;
TFLSet *GeneralSet = nullptr;
// The check passes only once Init has created the instance and a console page is bound to it.
const THookCheck ConsoleBound("TProjectGeneralSettings::BindConsole",
                              [] { return Instance && Instance->ConsoleBound(); });

} // namespace

void TProjectGeneralSettings::Init()
{
    // Later calls leave the existing instance and set unchanged.
    if (GeneralSet)
        return;
    Instance = new TProjectGeneralSettings;
    using T = TProjectGeneralSettings;
    GeneralSet = TFLSet::Create<T>("PMGENERAL", [] { return GetInstance(); });
    TFLBuilder<T> B(*GeneralSet);
    B.String("version", &T::GetVersion, &T::SetVersion);
    B.Bool("showCompileState", &T::GetShowCompileState, &T::SetShowCompileState);
    B.Bool("consoleActive", &T::GetConsoleActive, &T::SetConsoleActive);
    B.Bool("consoleRecActive", &T::GetConsoleRecActive, &T::SetConsoleRecActive);
    B.String("consoleRecFile", &T::GetConsoleRecFile, &T::SetConsoleRecFile);
    B.Font("consoleFont", &T::GetConsoleFont, &T::SetConsoleFont);
    B.Color("consoleBackColor", &T::GetConsoleBackColor, &T::SetConsoleBackColor);
}

TProjectGeneralSettings *TProjectGeneralSettings::GetInstance() { return Instance; }

TFLSet *TProjectGeneralSettings::LoadSet() { return GeneralSet; }

void TProjectGeneralSettings::GetShowCompileState(bool &B) { B = TPMElement::CompileState; }

void TProjectGeneralSettings::SetShowCompileState(bool &B)
{
    TPMElement::CompileState = B;
    // The hook is called only when someone has set it.
    if (OnCompileState)
        OnCompileState(B);
}
