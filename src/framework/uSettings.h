#pragma once
// The project's general settings, the block "PMGENERAL" that opens every
// project file: whether compile states are shown, and the console's state,
// record file, font and background colour. The object holds none of these
// itself; it reads and writes them where they live.

#include "uFileLoader.h"
#include "uHooks.h"

#include <functional>
#include <memory>
#include <string>

// The console settings a project carries, as the console page exposes them.
class TConsoleSettings {
public:
    virtual ~TConsoleSettings() = default;
    virtual bool Active() const = 0;
    virtual void SetActive(bool Value) = 0;
    virtual bool RecActive() const = 0;
    virtual void SetRecActive(bool Value) = 0;
    virtual std::string RecFile() const = 0;
    virtual void SetRecFile(const std::string &Value) = 0;
    virtual TFont Font() const = 0;
    virtual void SetFont(const TFont &Value) = 0;
    virtual TColor BackColor() const = 0;
    virtual void SetBackColor(TColor Value) = 0;
};

// Keeps the console settings while no console page is bound.
class TConsoleSettingsStore : public TConsoleSettings {
public:
    bool Active() const override { return FActive; }
    void SetActive(bool Value) override { FActive = Value; }
    bool RecActive() const override { return FRecActive; }
    void SetRecActive(bool Value) override { FRecActive = Value; }
    std::string RecFile() const override { return FRecFile; }
    void SetRecFile(const std::string &Value) override { FRecFile = Value; }
    TFont Font() const override { return FFont; }
    void SetFont(const TFont &Value) override { FFont = Value; }
    TColor BackColor() const override { return FBackColor; }
    void SetBackColor(TColor Value) override { FBackColor = Value; }

private:
    bool FActive = false;
    bool FRecActive = false;
    std::string FRecFile = "ConsoleLog.txt";
    TFont FFont;
    TColor FBackColor = 0xFFFFFF;
};

class TProjectGeneralSettings {
public:
    static constexpr const char *Version = "V1.1";

    // Creates the one instance and builds "PMGENERAL".
    static void Init();
    // The set's factory: loading applies the block to the same object every time.
    static TProjectGeneralSettings *GetInstance();
    static TFLSet *LoadSet();

    void GetVersion(std::string &S) { S = Version; }
    void SetVersion(std::string &) {}
    void GetShowCompileState(bool &B);
    void SetShowCompileState(bool &B);
    void GetConsoleActive(bool &B) { B = Console().Active(); }
    void SetConsoleActive(bool &B) { Console().SetActive(B); }
    void GetConsoleRecActive(bool &B) { B = Console().RecActive(); }
    void SetConsoleRecActive(bool &B) { Console().SetRecActive(B); }
    void GetConsoleRecFile(std::string &S) { S = Console().RecFile(); }
    void SetConsoleRecFile(std::string &S) { Console().SetRecFile(S); }
    void GetConsoleFont(TFont &F) { F = Console().Font(); }
    void SetConsoleFont(TFont &F) { Console().SetFont(F); }
    void GetConsoleBackColor(TColor &C) { C = Console().BackColor(); }
    void SetConsoleBackColor(TColor &C) { Console().SetBackColor(C); }

    // The console page binds itself here; until then the values are kept aside.
    void BindConsole(TConsoleSettings *Console) { FConsole = Console; }
    bool ConsoleBound() const { return FConsole != nullptr; }
    TConsoleSettings &Console() { return FConsole ? *FConsole : FStore; }

    // The main form's compile-state check box follows a loaded value.
    static THook<void(bool)> OnCompileState;

private:
    TConsoleSettings *FConsole = nullptr;
    TConsoleSettingsStore FStore;
};
