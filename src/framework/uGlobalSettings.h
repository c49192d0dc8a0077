#pragma once
// The installation's settings: language, project folder and last project,
// the decimal separator of sent numbers and the two start options. Stored in
// the settings file as "PMGLOBALGENERAL".

#include "uHooks.h"

#include <functional>
#include <string>
#include <vector>

class TSLSet;

class TGlobalSettings {
public:
    static constexpr const char *Version = "V1.1";

    // Creates the one instance and builds its set.
    static void Init();
    static TGlobalSettings *Instance();

    // Loads the last project when asked to (without changing the title), then
    // shows the run page when asked to. A project that cannot be loaded is
    // reported (TFileLoad::ReportError) and stays the last project, with its
    // folder, for the next start.
    void ApplyStartOptions();

    void GetVersion(std::string &S) { S = Version; }
    void SetVersion(std::string &) {}
    void GetLanguage(std::string &S);
    void SetLanguage(std::string &S);
    void GetProjectPath(std::string &S);
    void SetProjectPath(std::string &S);
    void GetLastProjectFile(std::string &S);
    void SetLastProjectFile(std::string &S);
    void GetDecimalChoice(int &V) { V = DecimalChoice; }
    void SetDecimalChoice(int &V);
    void GetAutoLoadProject(bool &B) { B = AutoLoadProject; }
    void SetAutoLoadProject(bool &B) { AutoLoadProject = B; }
    void GetStartInRunMode(bool &B) { B = StartInRunMode; }
    void SetStartInRunMode(bool &B) { StartInRunMode = B; }

    // 0 system, 1 point, 2 comma.
    int DecimalChoice = 0;
    char DecimalSep = '.';
    bool AutoLoadProject = false;
    bool StartInRunMode = false;
    const std::vector<std::string> Items{"system", "point", "komma"};
    TSLSet *SettingsSet = nullptr;

    // Where the language code lives and how a chosen one is applied; set by
    // the language switch. Without them the code reads "nn".
    static THook<std::string()> GetLang;
    static THook<void(const std::string &code, bool apply)> SetLang;
    // What the start options need of the shell.
    static THook<void()> NewProject;
    static THook<void()> SelectRunPage;
};
