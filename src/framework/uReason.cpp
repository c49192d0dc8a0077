/*
 * Keeps a failure reason as its raw parts and turns it into words only when Text is called, so the
 * current language applies each time. The constructor and the factories each set one kind and fill
 * only that kind's fields, leaving the others at their defaults, which lets operator== compare
 * every field. Text dispatches on the kind. A program text fills its %1 to %9 with the arguments'
 * Among results, and Among isolates only outside, system and toolkit words. Lines flattens nested
 * line reasons and drops empty ones before TipLines joins what is left.
 */
#include "uReason.h"

#include "uGraphicTools.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <iterator>

namespace {

// Pattern with each %1 to %9 that has an argument replaced by it, in one pass,
// so that a "%2" in an argument stays as it came.
QString Substituted(const QString &pattern, const QStringList &args)
{
    QString text;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // n is the digit after a '%', or -1 when the '%' ends the pattern or is followed by a
        // non-digit. So "%x", "%0" and a "%3" given only two arguments are copied as they are.
        const int n = i + 1 < pattern.size() ? pattern[i + 1].digitValue() : -1;
        if (pattern[i] == u'%' && n >= 1 && n <= args.size()) {
            text += args[n - 1];
            // Skips the digit just used. Example: "%1 of %2" with {"a%2", "b"} gives "a%2 of b",
            // because inserted text is never scanned again.
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

} // namespace

// Only the address of text is kept, so that TResString must live as long as this reason does.
TReason::TReason(const TResString &text, std::vector<TReason> args)
    : FKind(TKind::Text), FText(&text), FParts(std::move(args))
{
}

TReason TReason::Own(const QString &text)
{
    TReason r;
    // An empty text gives a None reason, which reports IsEmpty.
    if (text.isEmpty())
        return r;
    r.FKind = TKind::Own;
    r.FWords = text;
    return r;
}

TReason TReason::Outside(const QString &text)
{
    TReason r = Own(text);
    // Only a non-empty Own result becomes Outside, so an empty outside text stays None as well.
    if (!r.IsEmpty())
        r.FKind = TKind::Outside;
    return r;
}

TReason TReason::SystemError(int error)
{
    TReason r;
    r.FKind = TKind::System;
    r.FError = error;
    return r;
}

TReason TReason::Toolkit(const char *context, const char *source)
{
    TReason r;
    r.FKind = TKind::Toolkit;
    r.FContext = context;
    r.FSource = source;
    return r;
}

TReason TReason::Lines(std::vector<TReason> lines)
{
    TReason r;
    for (TReason &line : lines) {
        // A nested Lines reason is spliced in part by part, which keeps the result flat. Empty
        // reasons are dropped.
        if (line.FKind == TKind::Lines)
            std::move(line.FParts.begin(), line.FParts.end(), std::back_inserter(r.FParts));
        else if (!line.IsEmpty())
            r.FParts.push_back(std::move(line));
    }
    // A single survivor is returned itself rather than wrapped. For example, Lines({TReason(),
    // Own("x")}) gives Own("x").
    if (r.FParts.size() == 1)
        return std::move(r.FParts.front());
    // With no survivors the result stays None.
    if (!r.FParts.empty())
        r.FKind = TKind::Lines;
    return r;
}

QString TReason::Text() const
{
    switch (FKind) {
    case TKind::None:
        return QString();
    case TKind::Own:
    case TKind::Outside:
        return FWords;
    case TKind::Text: {
        QStringList args;
        for (const TReason &arg : FParts)
            args << arg.Among();
        // The pattern is fetched on every call, so it follows the language in use.
        return Substituted(FText->Text(), args);
    }
    case TKind::System:
        return qt_error_string(FError);
    case TKind::Toolkit:
        return QCoreApplication::translate(FContext.constData(), FSource.constData());
    case TKind::Lines: {
        QStringList lines;
        for (const TReason &line : FParts)
            lines << line.Text();
        return TipLines(lines);
    }
    }
    return QString();
}

QString TReason::Among() const
{
    const QString text = Text();
    // Own, Text and Lines reasons are inserted without isolation.
    const bool outside = FKind == TKind::Outside || FKind == TKind::System || FKind == TKind::Toolkit;
    return outside ? Isolated(text) : text;
}

bool TReason::operator==(const TReason &other) const
{
    // FText is compared by address, so two Text reasons are equal only if they use the same
    // TResString object. FParts is compared element by element, recursively.
    return FKind == other.FKind && FText == other.FText && FWords == other.FWords && FError == other.FError &&
           FContext == other.FContext && FSource == other.FSource && FParts == other.FParts;
}
