/*
 * Keeps one process-wide registry of texts that register themselves when constructed, kept both in
 * declaration order and by key. A lookup yields the translation in force, else the German default,
 * else the key itself. Translate fills the texts in force from a hash and RestoreDefaults clears
 * them again. The registry is a function-local static, so texts in any unit can be built during
 * static initialisation before or after this one.
 */
#include "uLangStrings.h"

#include <QtGlobal>
#include <unordered_map>

// The language texts are built into this library as a resource; a static library's
// resources must be registered by hand.
static int InitLanguageResources()
{
    Q_INIT_RESOURCE(lang);
    return 0;
}
// The value itself is never read; initialising it only makes the resource registration run once
// during static initialisation.
static const int kLanguageResources = InitLanguageResources();

namespace {

struct TRegistry
{
    std::vector<TResString *> list;
    std::unordered_map<std::string, TResString *> byKey;
};

// Function-local so that texts declared in any unit may register during static
// initialisation, whatever the order of the units.
TRegistry &Registry()
{
    static TRegistry registry;
    return registry;
}

} // namespace

TResString::TResString(const char *key, const char *german) : FKey(key), FGerman(german)
{
    TRegistry &r = Registry();
    r.list.push_back(this);
    // With a duplicate key, the map keeps the later text while the list holds both, so Find
    // returns the last one constructed.
    r.byKey[key] = this;
}

QString TResString::Text() const
{
    return FCurrent.isEmpty() ? German() : FCurrent;
}

const std::vector<TResString *> &TResStrings::All()
{
    return Registry().list;
}

const TResString *TResStrings::Find(const QString &key)
{
    const auto &map = Registry().byKey;
    // Keys are compared byte for byte and are case-sensitive, which is why FormText lowers every
    // part first.
    auto it = map.find(key.toStdString());
    return it == map.end() ? nullptr : it->second;
}

QString TResStrings::Text(const QString &key)
{
    const TResString *s = Find(key);
    return s ? s->Text() : key;
}

int TResStrings::Translate(const QHash<QString, QString> &translations)
{
    int n = 0;
    // A text whose key is missing from translations keeps its current text, so switching languages
    // without RestoreDefaults first can leave texts from the previous language in force.
    for (TResString *s : Registry().list) {
        auto it = translations.constFind(QString::fromLatin1(s->FKey));
        // Empty values are skipped rather than stored, since an empty FCurrent already means the
        // German default.
        if (it != translations.constEnd() && !it.value().isEmpty()) {
            s->FCurrent = it.value();
            ++n;
        }
    }
    return n;
}

void TResStrings::RestoreDefaults()
{
    for (TResString *s : Registry().list)
        s->FCurrent.clear();
}

QString FormText(const QString &formClass, const QString &component, const QString &property)
{
    // FormText("TMainForm", "ButtonConnect") looks up "tmainform.buttonconnect.caption".
    return TResStrings::Text(formClass.toLower() + u'.' + component.toLower() + u'.' + property.toLower());
}

QString Lang = QStringLiteral("nn");

namespace ulangstrings {
const TResString stabrun("ulangstrings.stabrun", "Ausführen");
const TResString stabedit("ulangstrings.stabedit", "Bearbeiten");
const TResString stabcons("ulangstrings.stabcons", "Konsole");
const TResString stabterm("ulangstrings.stabterm", "Terminal");
const TResString stabinterf("ulangstrings.stabinterf", "Schnittstelle");
const TResString sok("ulangstrings.sok", "OK");
const TResString sabbrechen("ulangstrings.sabbrechen", "Abbrechen");
const TResString sschliessen("ulangstrings.sschliessen", "Schließen");
const TResString sglobaleeinst("ulangstrings.sglobaleeinst", "Globale Einstellungen");
const TResString shelpcons("ulangstrings.shelpcons",
    "Wenn aktiviert, zeigt die Konsole alle Werte und Zeichenketten an, die über Kanal 0 "
    "eingehen. Kanal 0 ist reserviert für die Konsole. Zeilenumbrüche werden mit \"\\n\" "
    "erzeugt.\nBsp: \"#0F12,3;\" (=\"12,3\") oder \"#0SEins\\n;\" (=\"Eins\" mit Umbruch).");
const TResString shelpterm("ulangstrings.shelpterm",
    "Zeigt die Bytes und Datenpakete der gewählten Schnittstelle. Die Anzeige ist nur "
    "aktiv, solange \"Terminal aktiv\" gesetzt ist.");
const TResString shelpinterf("ulangstrings.shelpinterf",
    "Schnittstellen hinzufügen, entfernen und einstellen. Der Verbindungstest prüft "
    "jede eingeschaltete Schnittstelle.");
const TResString sdatei("ulangstrings.sdatei", "Datei");
} // namespace ulangstrings
