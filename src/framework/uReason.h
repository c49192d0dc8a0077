#pragma once
// Why something failed, kept as what it is: one of the program's texts with
// its arguments, the system's error number, a message of the toolkit, or a
// text from outside. It is put into words each time it is shown, so a reason
// that came about in German reads in English once English is chosen, as every
// other text does.

#include "uLangStrings.h"

#include <QByteArray>
#include <QString>
#include <vector>

class TReason {
public:
    // Nothing failed.
    TReason() = default;
    // One of the program's texts: its %1 to %9 take the arguments' words, each
    // isolated unless it is the program's own.
    explicit TReason(const TResString &text, std::vector<TReason> args = {});
    // The program's own words or numbers; nothing for none.
    static TReason Own(const QString &text);
    // A text from outside: a file's name, or words the toolkit gave as they
    // came; nothing for none.
    static TReason Outside(const QString &text);
    // The system's words for an error number.
    static TReason SystemError(int error);
    // The toolkit's words: Source as the toolkit translates it in Context.
    static TReason Toolkit(const char *context, const char *source);
    // The reasons that are not empty, each on a line of its own; nothing when
    // all are empty, the reason itself when one is not.
    static TReason Lines(std::vector<TReason> lines);

    bool IsEmpty() const { return FKind == TKind::None; }
    // The reason in the language in use; lines as TipLines joins them.
    QString Text() const;
    bool operator==(const TReason &other) const;

private:
    enum class TKind { None, Own, Text, Outside, System, Toolkit, Lines };
    // The words as an argument: isolated when they come from outside.
    QString Among() const;

    TKind FKind = TKind::None;
    const TResString *FText = nullptr;
    QString FWords;
    int FError = 0;
    QByteArray FContext, FSource;
    std::vector<TReason> FParts; // the arguments, or the lines
};
