#pragma once
// The form that fills the page area on the run and edit pages: parent of the sheets
// and the sheet tabs, receiver of the keyboard for them, holder of the edit-mode
// context menus, and the place where other threads get work done on the GUI thread.

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <atomic>

class QMenu;

// A request from any thread for one instrument: play its send animation, or run its
// deferred action. It holds a guarded reference, so a request for an instrument that
// is gone by the time it is handled is dropped.
class TRunSheetEvent : public QEvent
{
public:
    static const QEvent::Type SendAnim;
    static const QEvent::Type Action;

    TRunSheetEvent(QEvent::Type type, QObject *instrument, long long param)
        : QEvent(type), Instrument(instrument), Param(param)
    {
    }
    QPointer<QObject> Instrument;
    long long Param; // animation kind, or the action's parameter
};

class TRunSheet : public QWidget
{
    Q_OBJECT
public:
    explicit TRunSheet(QWidget *parent);
    ~TRunSheet() override;

    // Safe on any thread; handled on the GUI thread in posting order.
    static void PostSendAnim(QObject *instrument, int kind);
    static void PostAction(QObject *instrument, long long param);

    QMenu *PopupMenu1;
    QMenu *PopupMenu2;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // True when the key was consumed and goes no further.
    bool FormKeyDown(QKeyEvent *e);
    static void Post(QEvent::Type type, QObject *instrument, long long param);
    static std::atomic<TRunSheet *> FInstance;
};
