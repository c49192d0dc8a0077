#pragma once
// A small reader of gettext texts: enough of the format for the language texts built
// into the program (contexts, reference comments, multi-line strings, C escapes).

#include <QByteArray>
#include <QHash>
#include <QString>

class TPoFile
{
public:
    struct TEntry
    {
        QString msgid;
        QString msgstr;
    };

    // Reads a UTF-8 gettext text. Returns false for text that is not one (no entry
    // read at all); entries that cannot be read are skipped.
    bool Parse(const QByteArray &utf8);
    // Reads a file or a Qt resource (":/...").
    bool Load(const QString &fileName);

    // Entries by key: the context when present, else the first reference comment.
    // The header entry (empty message id) is not among them.
    const QHash<QString, TEntry> &Entries() const { return FEntries; }
    // Key -> translation, leaving out entries without one.
    QHash<QString, QString> Translations() const;

private:
    QHash<QString, TEntry> FEntries;
};
