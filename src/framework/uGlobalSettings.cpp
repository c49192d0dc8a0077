/*
 * Keeps one settings object whose values are read and written through getter and setter pairs
 * registered under "PMGLOBALGENERAL". Init must run before Instance returns anything but null.
 * Language, project folder and last project are not held here: they go to TCurrentProject or the
 * language hooks, and each hook is skipped when unset. ApplyStartOptions uses the two stored start
 * options to load the last project and show the run page.
 */
#include "uGlobalSettings.h"

#include "uConvert.h"
#include "uCurrentProject.h"
#include "uFileLoader.h"
#include "uSettingLoader.h"

THook<std::string()> TGlobalSettings::GetLang{"TGlobalSettings::GetLang"};
THook<void(const std::string &, bool)> TGlobalSettings::SetLang{"TGlobalSettings::SetLang"};
THook<void()> TGlobalSettings::NewProject{"TGlobalSettings::NewProject"};
THook<void()> TGlobalSettings::SelectRunPage{"TGlobalSettings::SelectRunPage"};

namespace {

TGlobalSettings *TheInstance = nullptr;

} // namespace

void TGlobalSettings::Init()
{
    // A repeated call keeps the first instance and its set.
    if (TheInstance)
        return;
    TheInstance = new TGlobalSettings;
    TheInstance->DecimalSep = SystemDecSep();
    using T = TGlobalSettings;
    TheInstance->SettingsSet = TSLSet::Create<T>("PMGLOBALGENERAL", TheInstance);
    TFLBuilder<T> B(*TheInstance->SettingsSet);
    B.String("pmVersion", &T::GetVersion, &T::SetVersion);
    B.String("language", &T::GetLanguage, &T::SetLanguage);
    B.String("projectPath", &T::GetProjectPath, &T::SetProjectPath);
    B.String("lastProjectFile", &T::GetLastProjectFile, &T::SetLastProjectFile);
    B.Enum("decimalSeparator", TheInstance->Items, &T::GetDecimalChoice, &T::SetDecimalChoice);
    B.Bool("autoLoadProject", &T::GetAutoLoadProject, &T::SetAutoLoadProject);
    B.Bool("startInRunMode", &T::GetStartInRunMode, &T::SetStartInRunMode);
}

TGlobalSettings *TGlobalSettings::Instance() { return TheInstance; }

void TGlobalSettings::GetLanguage(std::string &S) { S = GetLang ? GetLang() : std::string("nn"); }

void TGlobalSettings::SetLanguage(std::string &S)
{
    // Only the first two characters are passed on, and "nn" is passed without applying: "de_DE"
    // gives "de", applied.
    const std::string Code = S.substr(0, 2);
    if (SetLang)
        SetLang(Code, Code != "nn");
}

// The last project is written with its own folder, so the next start finds
// its relative names where they were.
void TGlobalSettings::GetProjectPath(std::string &S) { S = TCurrentProject::LastFolder(); }

void TGlobalSettings::SetProjectPath(std::string &S)
{
    if (!S.empty())
        TCurrentProject::TakeFolder(S);
}

void TGlobalSettings::GetLastProjectFile(std::string &S) { S = TCurrentProject::LastName(); }

// Only remembered: the project shown is not loaded from the file.
void TGlobalSettings::SetLastProjectFile(std::string &S)
{
    if (!S.empty())
        TCurrentProject::Remember(S);
}

void TGlobalSettings::SetDecimalChoice(int &V)
{
    DecimalChoice = V;
    // 1 gives '.', 2 gives ','; any other value, 0 included, takes the system separator.
    DecimalSep = V == 1 ? '.' : V == 2 ? ',' : SystemDecSep();
    SetSettingsDecSep(DecimalSep);
}

void TGlobalSettings::ApplyStartOptions()
{
    if (AutoLoadProject && !TCurrentProject::Last().empty()) {
        const std::string Name = TCurrentProject::Last();
        if (NewProject)
            NewProject();
        // The shell is reset before loading, and again if loading fails, before the error is
        // reported.
        bool Ok = false;
        TFileLoad::LoadProject(Name, Ok);
        if (!Ok) {
            if (NewProject)
                NewProject();
            if (TFileLoad::ReportError)
                TFileLoad::ReportError(TFileLoad::OpenErrorText(QString::fromStdString(Name)));
        }
    }
    // Runs whether or not a project was loaded.
    if (StartInRunMode && SelectRunPage)
        SelectRunPage();
}
