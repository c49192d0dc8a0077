/*
 * Reads and writes the settings file through every registered TSLSet. LoadSettings records in
 * FKeptAs and FLeftInPlace what became of a file that was too large. SaveSettings and RefusedText
 * read that state, so they depend on LoadSettings having run first.
 */
#include "uSettingLoader.h"

#include "uLangStrings.h"

#include <QFile>
#include <QFileInfo>

std::vector<TSLSet *> SLSetList;

// Creation order is also the order in which sets are written.
void TSLSet::RegisterSettings(TSLSet *S) { SLSetList.push_back(S); }

void TSettingLoad::Init() {}

namespace usettingloader {
const TResString srefusedkeptas("usettingloader.srefusedkeptas",
    "Die Einstellungsdatei \"%1\" ist zu groß und wurde nicht gelesen. Sie ist als \"%2\" aufbewahrt; "
    "es gelten die Standardeinstellungen.");
const TResString srefusedleft("usettingloader.srefusedleft",
    "Die Einstellungsdatei \"%1\" ist zu groß und wurde nicht gelesen. Sie bleibt unverändert; "
    "bis zum Programmende werden keine Einstellungen gespeichert.");
} // namespace usettingloader

QString TSettingLoad::FKeptAs;
bool TSettingLoad::FLeftInPlace = false;

namespace {

// The refused file goes aside under the first free name of "pelmora.settings.too-large",
// ".too-large.1", ...; a rename never replaces a file. Empty when it could not be moved.
QString MoveAside(const QString &Name)
{
    constexpr int Tries = 100;
    for (int I = 0; I < Tries; ++I) {
        // Tries ".too-large", then ".too-large.1", up to ".too-large.99".
        const QString Aside = Name + QStringLiteral(".too-large") + (I ? QStringLiteral(".%1").arg(I) : QString());
        // The existence check comes first so that an earlier kept file is not replaced.
        if (!QFileInfo::exists(Aside) && QFile::rename(Name, Aside))
            return Aside;
    }
    return {};
}

} // namespace

void TSettingLoad::SaveSettings()
{
    if (!FLeftInPlace)
        SaveSettingsTo(QString::fromLatin1(FileName));
}

TLinesRead TSettingLoad::LoadSettings()
{
    const QString Name = QString::fromLatin1(FileName);
    const TLinesRead Read = ReadSettings(Name);
    // Both fields are cleared on every load, so an earlier refusal does not carry over.
    FKeptAs.clear();
    FLeftInPlace = false;
    if (Read == TLinesRead::TooLarge) {
        FKeptAs = MoveAside(Name);
        // An empty name means the file could not be moved. It then stays where it is and
        // SaveSettings writes nothing.
        FLeftInPlace = FKeptAs.isEmpty();
    }
    return Read;
}

QString TSettingLoad::RefusedText()
{
    const QString Name = QString::fromLatin1(FileName);
    // %1 receives the file's name and %2 the name it was moved to.
    return FLeftInPlace ? usettingloader::srefusedleft.Text().arg(Name)
                        : usettingloader::srefusedkeptas.Text().arg(Name, FKeptAs);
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
    // Any outcome other than Read, TooLarge included, returns before any line is parsed.
    if (const TLinesRead Read = Lines.LoadFromFile(Name, MaxFileBytes); Read != TLinesRead::Read)
        return Read;
    std::string Line;
    bool Ok = true;
    for (;;) {
        Lines.ReadLine(Line, Ok);
        // Running out of lines ends the read successfully.
        if (!Ok)
            return TLinesRead::Read;
        // Only lines starting with 'P' can be headers; every other line is skipped here.
        if (Line.empty() || Line.front() != 'P')
            continue;
        for (TSLSet *S : SLSetList)
            if (Line.starts_with(S->Name())) {
                S->LoadSet(Lines);
                break;
            }
    }
}
