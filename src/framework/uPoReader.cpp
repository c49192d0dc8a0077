/*
 * Parses gettext text line by line into entries keyed by context, or else by the first reference
 * comment. One pending entry collects lines and is closed by a blank line, by a "#:" comment after
 * a message, by a msgid or msgctxt after a msgstr, or by the end of the text. Quoted lines with no
 * keyword go to whichever field was named last. Load hands a file's bytes to Parse, and
 * Translations filters what Parse kept.
 */
#include "uPoReader.h"

#include <QFile>
#include <QList>

namespace {

// Undoes the C escapes of a quoted gettext string; Quoted starts and ends with '"'.
QByteArray Unquote(const QByteArray &quoted)
{
    QByteArray out;
    // Indices 0 and size-1 are the quotes and are skipped. For example, "a\nb" in quotes becomes
    // a, a newline, b.
    for (qsizetype i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        // A backslash right before the closing quote has nothing to escape and is copied as it is.
        if (c != '\\' || i + 2 >= quoted.size()) {
            out += c;
            continue;
        }
        char e = quoted[++i];
        switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        default: out += e; break; // \" \\ and anything unknown stand for themselves
        }
    }
    return out;
}

bool IsQuoted(const QByteArray &s)
{
    return s.size() >= 2 && s.startsWith('"') && s.endsWith('"');
}

// One entry while it is being read.
struct TPending
{
    QByteArray ctxt, id, str, reference;
    // Null until the first keyword line of the entry; it points into this same struct and is
    // cleared when the struct is reset.
    QByteArray *field = nullptr; // where continuation lines go
    // Set only by a keyword line, so an entry made only of comments counts as nothing read.
    bool any = false;
};

} // namespace

bool TPoFile::Parse(const QByteArray &utf8)
{
    FEntries.clear();
    bool readSomething = false;
    TPending e;

    // Entries with an empty msgid (the header) or with no key at all are dropped. A later entry
    // with the same key replaces the earlier one, because QHash::insert overwrites. A dropped
    // entry still counts toward readSomething.
    auto finish = [&] {
        if (e.any && !e.id.isEmpty()) {
            QString key = QString::fromUtf8(e.ctxt.isEmpty() ? e.reference : e.ctxt);
            if (!key.isEmpty())
                FEntries.insert(key, {QString::fromUtf8(e.id), QString::fromUtf8(e.str)});
        }
        readSomething = readSomething || e.any;
        e = TPending();
    };

    const QList<QByteArray> lines = utf8.split('\n');
    // Taken by value so that trimmed() can rewrite the copy.
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.isEmpty()) {
            finish();
            continue;
        }
        if (line.startsWith("#:")) {
            if (e.field) // a comment after a message starts the next entry
                finish();
            if (e.reference.isEmpty())
                e.reference = line.mid(2).trimmed().split(' ').value(0);
            continue;
        }
        if (line.startsWith('#'))
            continue;
        if (IsQuoted(line) && e.field) {
            *e.field += Unquote(line);
            continue;
        }
        const qsizetype blank = line.indexOf(' ');
        const QByteArray word = line.left(blank);
        const QByteArray rest = blank < 0 ? QByteArray() : line.mid(blank + 1).trimmed();
        // Lines whose value is not one quoted string are skipped.
        if (!IsQuoted(rest))
            continue;
        // Other keywords, such as "msgid_plural" or "msgstr[0]", leave target null and are
        // skipped.
        QByteArray *target = word == "msgctxt" ? &e.ctxt
                           : word == "msgid"   ? &e.id
                           : word == "msgstr"  ? &e.str
                                               : nullptr;
        if (!target)
            continue;
        // A msgid or msgctxt after a msgstr closes the entry, so two entries without a blank line
        // between them do not merge.
        if (target != &e.str && e.field == &e.str) // next entry without a blank line between
            finish();
        e.field = target;
        *target = Unquote(rest);
        e.any = true;
    }
    finish();
    // False only when no keyword line was found anywhere in the text.
    return readSomething;
}

bool TPoFile::Load(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        // Cleared so that a failed load leaves no entries from an earlier parse.
        FEntries.clear();
        return false;
    }
    return Parse(f.readAll());
}

QHash<QString, QString> TPoFile::Translations() const
{
    QHash<QString, QString> out;
    for (auto it = FEntries.cbegin(); it != FEntries.cend(); ++it)
        if (!it.value().msgstr.isEmpty())
            out.insert(it.key(), it.value().msgstr);
    return out;
}
