#include "uSettingLoader.h"

std::vector<TSLSet *> SLSetList;

void TSLSet::RegisterSettings(TSLSet *S) { SLSetList.push_back(S); }

void TSettingLoad::Init() {}

void TSettingLoad::SaveSettings() { SaveSettingsTo(QString::fromLatin1(FileName)); }

void TSettingLoad::LoadSettings()
{
    const QString Name = QString::fromLatin1(FileName);
    if (ReadSettings(Name) == TLinesRead::TooLarge && TFileLoad::ReportError)
        TFileLoad::ReportError(TFileLoad::OpenErrorText(Name));
}

bool TSettingLoad::SaveSettingsTo(const QString &Name)
{
    TFLWriter W;
    for (TSLSet *S : SLSetList)
        S->WriteTo(W);
    return W.Commit(Name);
}

// A header belongs to the first settings set whose name begins it.
TLinesRead TSettingLoad::ReadSettings(const QString &Name)
{
    TFLLines Lines;
    if (const TLinesRead Read = Lines.LoadFromFile(Name, MaxFileBytes); Read != TLinesRead::Read)
        return Read;
    std::string Line;
    bool Ok = true;
    for (;;) {
        Lines.ReadLine(Line, Ok);
        if (!Ok)
            return TLinesRead::Read;
        if (Line.empty() || Line.front() != 'P')
            continue;
        for (TSLSet *S : SLSetList)
            if (Line.starts_with(S->Name())) {
                S->LoadSet(Lines);
                break;
            }
    }
}
