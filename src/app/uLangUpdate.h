#pragma once
// Switches every visible text between German, English and Chinese at run
// time: the registered texts are translated from the language texts built into
// the program, the forms that exist take their new captions and hints, and the
// texts the program built itself are renewed.

#include <QString>
#include <utility>
#include <vector>

class QWidget;

class TLanguage {
public:
    // Lang := the first two characters of Code; translates and renews. A code
    // without a language text changes no text but is kept, and the program's
    // own texts are still renewed.
    static void SetLanguage(const QString &Code);
    // Translates from the language text Name ("Pelmora.en"); false, with
    // nothing changed, when there is none.
    static bool LoadLanguage(const QString &Name);
    // Qt's own texts (the buttons and labels of its file, colour and font dialogs)
    // in the language with the code "de", "en" or "zh", from Qt's translation files
    // in Folder (empty: where Qt keeps them), and Qt's default locale to match.
    // Any other code changes nothing and returns false; so does a missing file,
    // which leaves Qt's English texts.
    static bool SetQtLanguage(const QString &Code, const QString &Folder = QString());
    static void RefreshTexts();
    static void MenueLangUpdate();
    // Gives every named control of Form whose key "<formclass>.<name>.caption"
    // or ".hint" is registered the text in force.
    static void TranslateForm(QWidget *Form, const QString &FormClass);
};
