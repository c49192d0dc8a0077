#pragma once
// The registry of user-visible texts: every text has a key ("unit.name" or
// "form.component.property", lower case) and a German default, and the text in force
// is replaced when a language text is applied.

#include <QHash>
#include <QString>
#include <vector>

// One registered text. Instances live at namespace scope for the whole run; they
// register themselves on construction, so every unit only declares its texts.
class TResString
{
public:
    TResString(const char *key, const char *german);
    TResString(const TResString &) = delete;
    TResString &operator=(const TResString &) = delete;

    const char *Key() const { return FKey; }
    QString German() const { return QString::fromUtf8(FGerman); }
    QString Text() const;
    operator QString() const { return Text(); }

private:
    friend class TResStrings;
    const char *FKey;
    const char *FGerman;
    QString FCurrent; // empty until a language text supplies one
};

// Access to all registered texts.
class TResStrings
{
public:
    static const std::vector<TResString *> &All();
    // The text in force under Key; the key itself when none is registered, so a
    // missing registration shows up on screen instead of an empty caption.
    static QString Text(const QString &key);
    static const TResString *Find(const QString &key);
    // Every registered text whose key is present takes the translation; returns how many did.
    static int Translate(const QHash<QString, QString> &translations);
    // Back to the German defaults.
    static void RestoreDefaults();
};

// The text of a form control's property, e.g. FormText("TMainForm", "ButtonConnect").
QString FormText(const QString &formClass, const QString &component,
                 const QString &property = QStringLiteral("caption"));

// The language code in force: "de", "en", "zh", or "nn" while none is chosen.
extern QString Lang;

// Resource strings shared by several parts of the shell.
namespace ulangstrings {
extern const TResString stabrun, stabedit, stabcons, stabterm, stabinterf;
extern const TResString sok, sabbrechen, sschliessen, sglobaleeinst;
extern const TResString shelpcons, shelpterm, shelpinterf;
extern const TResString sdatei;
} // namespace ulangstrings
