#pragma once
// The settings file "pelmora.settings" in the working directory: what belongs
// to the installation rather than to a project. Its sets are bound to one
// fixed object each and are kept apart from the project sets.

#include "uFileLoader.h"

#include <QString>
#include <vector>

// A save set bound to one object instead of a factory.
class TSLSet : public TFLSet {
public:
    template <class H>
    static TSLSet *Create(std::string_view Name, H *Object)
    {
        auto *S = new TSLSet(Name, typeid(H));
        S->SettingsObject = static_cast<void *>(Object);
        S->Factory = [S] { return S->SettingsObject; };
        S->WriteTo = [S, Object](TFLWriter &W) { S->SaveSet(W, Object); };
        RegisterSettings(S);
        return S;
    }

    void *SettingsObject = nullptr;
    std::function<void(TFLWriter &)> WriteTo;

private:
    TSLSet(std::string_view Name, std::type_index Handle) : TFLSet(Name, Handle) {}
    static void RegisterSettings(TSLSet *S);
};

// Every settings set in creation order.
extern std::vector<TSLSet *> SLSetList;

class TSettingLoad {
public:
    static constexpr const char *FileName = "pelmora.settings";
    // A settings file larger than this is refused unread; a written one holds
    // a few hundred bytes.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;

    static void Init();
    // Failures leave the values in memory as they are, silently.
    static void SaveSettings();
    // A file too large to be read is kept: moved aside under a free name, or,
    // when it cannot be moved, left where it is and never written over in this
    // run (SaveSettings writes nothing then). Returns TooLarge for it; the start
    // tells the user with RefusedText once it knows the language to use.
    static TLinesRead LoadSettings();
    // What became of the refused settings file, in the language in force.
    static QString RefusedText();
    // The same with an explicit file, for callers that keep it elsewhere.
    static bool SaveSettingsTo(const QString &Name);
    static bool LoadSettingsFrom(const QString &Name) { return ReadSettings(Name) == TLinesRead::Read; }
    static TLinesRead ReadSettings(const QString &Name);

private:
    static QString FKeptAs;
    static bool FLeftInPlace;
};
