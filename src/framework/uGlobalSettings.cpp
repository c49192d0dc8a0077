#include "uGlobalSettings.h"

#include "uConvert.h"
#include "uFileLoader.h"
#include "uProjectFiles.h"
#include "uSettingLoader.h"

THook<std::string()> TGlobalSettings::GetLang{"TGlobalSettings::GetLang"};
THook<void(const std::string &, bool)> TGlobalSettings::SetLang{"TGlobalSettings::SetLang"};
THook<void(const std::string &)> TGlobalSettings::OnProjectPath{"TGlobalSettings::OnProjectPath"};
THook<void()> TGlobalSettings::NewProject{"TGlobalSettings::NewProject"};
THook<void()> TGlobalSettings::SelectRunPage{"TGlobalSettings::SelectRunPage"};

namespace {

TGlobalSettings *TheInstance = nullptr;

} // namespace

void TGlobalSettings::Init()
{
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
    const std::string Code = S.substr(0, 2);
    if (SetLang)
        SetLang(Code, Code != "nn");
}

void TGlobalSettings::GetProjectPath(std::string &S) { S = ProjectPath; }

void TGlobalSettings::SetProjectPath(std::string &S)
{
    if (S.empty())
        return;
    ProjectPath = S;
    if (OnProjectPath)
        OnProjectPath(S);
}

void TGlobalSettings::GetLastProjectFile(std::string &S)
{
    S = TProjectFiles::MakeRelative(LastProjectFile.empty() ? RememberedProject : LastProjectFile);
}

// Only remembered: the project shown is not loaded from the file.
void TGlobalSettings::SetLastProjectFile(std::string &S)
{
    if (!S.empty())
        RememberedProject = TProjectFiles::MakeAbsolute(S);
}

void TGlobalSettings::SetDecimalChoice(int &V)
{
    DecimalChoice = V;
    DecimalSep = V == 1 ? '.' : V == 2 ? ',' : SystemDecSep();
    SetSettingsDecSep(DecimalSep);
}

void TGlobalSettings::ApplyStartOptions()
{
    if (AutoLoadProject && !RememberedProject.empty()) {
        const std::string Name = RememberedProject;
        if (NewProject)
            NewProject();
        LastProjectFile = Name;
        bool Ok = false;
        TFileLoad::LoadProject(Ok);
        if (Ok) {
            RememberedProject.clear();
        } else {
            LastProjectFile.clear();
            if (NewProject)
                NewProject();
            if (TFileLoad::ReportError)
                TFileLoad::ReportError(TFileLoad::OpenErrorText(QString::fromStdString(Name)));
        }
    }
    if (StartInRunMode && SelectRunPage)
        SelectRunPage();
}
