#pragma once
// A shown sheet, a channel hub with recording hooks, the formula engine and a
// receiver for the requests other threads post to the run sheet: what an
// instrument needs to receive, compile and send for real.

#include "CommFakes.h"
#include "ExprFixture.h"
#include "SheetFixture.h"
#include "uConvert.h"
#include "uGraphicTools.h"
#include "uSendAnim.h"
#include "uShape.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QObject>

// Stands in for the run sheet: plays posted animations and deferred actions,
// and counts the actions.
class TPostTarget : public QObject {
public:
    bool event(QEvent *ev) override
    {
        if (ev->type() == TElementActionEvent::EventType)
            ++Actions;
        return HandlePostedEvent(ev) || QObject::event(ev);
    }
    int Actions = 0;
};

// Restores the separator that frames are sent with.
class TSettingsSepGuard {
public:
    explicit TSettingsSepGuard(char sep) : FOld(SettingsDecSep()) { SetSettingsDecSep(sep); }
    ~TSettingsSepGuard() { SetSettingsDecSep(FOld); }

private:
    char FOld;
};

// Shown is the whole text, its start elided with "…", or nothing. The marks of
// what is left out that set the direction of what follows them, an isolate's
// pop, stay after the ellipsis.
inline bool WholeOrElided(const QString &shown, const QString &whole)
{
    if (shown == whole || shown.isEmpty())
        return true;
    const qsizetype at = shown.lastIndexOf(QChar(0x2026));
    if (at < 0 || !whole.startsWith(shown.first(at)))
        return false;
    QString marks = whole.sliced(at);
    marks.removeIf([](QChar c) { return c.category() != QChar::Other_Format; });
    return shown.sliced(at + 1) == marks;
}

// A caption line as shown: the number as ShownNumber says, its whole text kept;
// the caption whole, elided or gone, keeping its whole text, and ending before
// the number's right-aligned text begins. Beside a number shown without its
// unit no caption shows, for the caption gives way first.
inline void ExpectCaptionLine(const QLabel *caption, const QLabel *number, const QString &wholeCaption,
                              const QString &wholeNumber, const QString &shownNumber)
{
    const std::string where = wholeCaption.toStdString() + " " + wholeNumber.toStdString();
    EXPECT_EQ(number->text(), shownNumber) << where;
    EXPECT_EQ(FullText(number), wholeNumber) << where;
    EXPECT_EQ(FullText(caption), wholeCaption) << where;
    const QString shown = caption->text();
    EXPECT_TRUE(WholeOrElided(shown, wholeCaption)) << where << ": \"" << shown.toStdString() << "\"";
    if (shownNumber != wholeNumber && !NumberOverflowMark.startsWith(shownNumber)) {
        EXPECT_TRUE(shown.isEmpty()) << where << ": \"" << shown.toStdString() << "\" beside a number without its unit";
    }
    const int captionRight = caption->x() + GetTextWidth(shown, caption->font());
    const int numberLeft = number->geometry().right() + 1 - GetTextWidth(number->text(), number->font());
    EXPECT_LE(captionRight, numberLeft) << where << ": the caption runs into the number";
}

// The same where the number shows whole, or, when it does not fit, the overflow mark.
inline void ExpectCaptionLine(const QLabel *caption, const QLabel *number, const QString &wholeCaption,
                              const QString &wholeNumber, bool numberFits)
{
    ExpectCaptionLine(caption, number, wholeCaption, wholeNumber, numberFits ? wholeNumber : NumberOverflowMark);
}

// Pixels of text ink within r of a picture: darker than every face, frame and
// background colour the instruments paint by default, as their black text is.
inline int InkIn(const QImage &picture, const QRect &r)
{
    int ink = 0;
    const QRect inside = r.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
    return ink;
}

// What a widget shows when it is next painted.
inline QImage Painted(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Turns a scale upright or level and gives it its range, through the setters the
// editor calls.
template <typename TScaled>
void SetScale(TScaled *instrument, bool upright, double min, double max)
{
    int orientation = upright ? 1 : 0;
    instrument->SetOrientation(orientation);
    instrument->SetMinScale(min);
    instrument->SetMaxScale(max);
}

class InstrumentTest : public SheetFixture {
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        RunSheet->show();
        Hub = std::make_unique<HubFixture>();
        InitFormulaEngine();
        TAnim::SetPostTarget(&Target);
    }
    void TearDown() override
    {
        TAnim::SetPostTarget(nullptr);
        Hub.reset();
        SheetFixture::TearDown();
    }

    // Starts a run with one port; a port with a filter admits only 50..60
    // of the filtered channels.
    TFakePort *Connect(bool filtered = false)
    {
        auto *port = new TFakePort;
        if (filtered) {
            port->FilterActive = true;
            port->FilterHigh = 60;
        }
        Hub->Hub.Connect();
        return port;
    }
    // Waits until the port has been handed n frames and returns them all.
    static std::vector<std::string> SentFrames(TFakePort *port, std::size_t n)
    {
        PollUntil([&] { return port->Sent().size() >= n; });
        return port->Sent();
    }
    // The frames the port got so far, of which n are expected: a marker frame
    // queued last shows when the queue has been drained, so a frame that
    // should not come is not merely late.
    std::vector<std::string> DrainedFrames(TFakePort *port, std::size_t n)
    {
        Hub->Hub.Send(1, "#1F9;");
        std::vector<std::string> sent = SentFrames(port, n + 1);
        if (!sent.empty() && sent.back() == "#1F9;")
            sent.pop_back();
        return sent;
    }
    // Ends the run and frees its ports, so the next case starts afresh.
    void EndRun()
    {
        Hub->Hub.Disconnect();
        TPMPort::FreeAllPorts();
    }
    // Runs a frame through the hub as a port (or the simulation) would.
    void Receive(const std::string &frame) { Hub->Hub.ParseMessage(frame, nullptr, true); }
    // Delivers the requests posted so far to the stand-in run sheet.
    void DeliverPosted() { QCoreApplication::sendPostedEvents(&Target); }

    // The colours of the animations running on w, oldest first.
    static std::vector<TColor> AnimColors(QWidget *w)
    {
        std::vector<TColor> colors;
        for (TAnim *a : w->findChildren<TAnim *>(Qt::FindDirectChildrenOnly))
            colors.push_back(a->Shape()->BrushColor());
        return colors;
    }

    static constexpr TColor Sent = 0x008000, NotSent = 0x00FFFF, NotCompiled = 0x0000FF;

    std::unique_ptr<HubFixture> Hub;
    TPostTarget Target;
};
