#pragma once
// Texts that Qt would read as markup, as a device, a project or a user may
// give them; what Qt shows of a tooltip, a label or a message box that holds
// one; and a watch on the picture such a text names, which nothing may read on
// its behalf.

#include "QtPrint.h"
#include "uGraphicTools.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QString>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

struct TMarkupText {
    QString Text;
    QString Word; // a word of it that shows also when it is read as markup
};

// Texts that look like markup to Qt, each naming Picture in an image tag.
inline std::vector<TMarkupText> MarkupTexts(const QString &picture)
{
    const QString img = QStringLiteral("<img src=\"%1\">").arg(picture);
    return {
        {"<h1>ALARM</h1> " + img + " Text vom Gerät, der nicht passt", "ALARM"},
        {"<b>Fett</b> <font color=red>Knopf</font> mit langem Namen " + img, "Knopf"},
        {"&lt;i&gt; schräg &amp; breit " + img, "schräg"},
        {"<!DOCTYPE html><html><body>Seite " + img + "</body></html>", "Seite"},
        {"<qt>Qt-Text, zwei  Leerzeichen " + img + "</qt>", "Qt-Text"},
    };
}

// What Qt shows of a text in the given format: markup as rich text, which
// drops the tags, reads entities and loads pictures; anything else as written.
inline QString ShownAs(Qt::TextFormat format, const QString &text)
{
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

// A tooltip is read as QToolTip reads it: as markup when it looks like markup.
inline QString TipAsShown(const QString &tip)
{
    return ShownAs(Qt::AutoText, tip);
}
inline QString LabelAsShown(const QLabel *label)
{
    return ShownAs(label->textFormat(), label->text());
}
inline QString BoxAsShown(const QMessageBox *box)
{
    return ShownAs(box->textFormat(), box->text());
}

// Every label of W and of its children shows what it holds as written, and
// so does every tooltip: Qt reads one as markup only when it is the escaped
// text it shows; the tooltip of a label or a button shows its whole text,
// after a caption beside it that was left out whole, and under it, where the
// label names what failed, why.
// Each tooltip is shown as a pointer resting on its widget shows it. Returns
// the tooltips that show Word.
inline int ExpectShownAsWritten(QWidget *w, const QString &word, const std::string &where)
{
    std::vector<QWidget *> widgets{w};
    for (QWidget *child : w->findChildren<QWidget *>())
        if (!child->isWindow()) // a shown tooltip's own label among them
            widgets.push_back(child);
    int tips = 0;
    for (QWidget *child : widgets) {
        const std::string what = where + ", " + child->metaObject()->className();
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(child)) {
            text = label->text();
            EXPECT_EQ(LabelAsShown(label).toStdString(), text.toStdString()) << what;
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(child)) {
            text = button->text();
        }
        const QString tip = child->toolTip();
        if (tip.isEmpty())
            continue;
        const QString shown = TipAsShown(tip);
        EXPECT_TRUE(!Qt::mightBeRichText(tip) || tip == PlainToolTip(shown)) << what << ": the tooltip " << tip.toStdString();
        if (FullText(child) != text) { // shown cut
            const QString whole = FullText(child);
            const qsizetype at = shown.lastIndexOf(whole);
            EXPECT_TRUE(at >= 0 && (at + whole.size() == shown.size() || shown[at + whole.size()] == u'\n'))
                << what << ": the tooltip " << shown.toStdString() << " for " << whole.toStdString();
        }
        tips += shown.contains(word) ? 1 : 0;
        QHelpEvent hover(QEvent::ToolTip, QPoint(1, 1), child->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(child, &hover);
    }
    return tips;
}

// The times a file was opened or read since the last look.
class TFileReads {
public:
    explicit TFileReads(const QString &name) : FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        Watching = FFd >= 0 && inotify_add_watch(FFd, QFile::encodeName(name).constData(), IN_OPEN | IN_ACCESS) >= 0;
    }
    ~TFileReads()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileReads(const TFileReads &) = delete;
    TFileReads &operator=(const TFileReads &) = delete;

    // The kernel queues an event as the file is opened, so a look right after
    // an action sees every read the action made.
    int Count()
    {
        int events = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(FFd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n; ++events)
                at += ssize_t(sizeof(inotify_event) + reinterpret_cast<const inotify_event *>(buffer + at)->len);
        return events;
    }
    bool Watching = false;

private:
    int FFd;
};
