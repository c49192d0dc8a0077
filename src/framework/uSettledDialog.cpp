#include "uSettledDialog.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

// While a modal dialog closes no other pop-up can be open: any there is its own.
void ClosePopups()
{
    for (QWidget *last = nullptr, *popup; (popup = QApplication::activePopupWidget()) && popup != last;) {
        popup->hide();
        last = popup;
    }
}

// Waits, as the dialog's child, for the release of the last mouse button; the
// close runs once the release has been delivered, so Qt's press ends where it began.
class TReleaseWatch : public QObject {
public:
    TReleaseWatch(QDialog *dialog, std::function<void()> close) : QObject(dialog), FClose(std::move(close))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (FDone || event->type() != QEvent::MouseButtonRelease ||
            static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton)
            return false;
        FDone = true;
        qApp->removeEventFilter(this);
        QMetaObject::invokeMethod(this, [this] {
            ClosePopups();
            FClose();
            deleteLater();
        }, Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void()> FClose;
    bool FDone = false;
};

} // namespace

void CloseWhenSettled(QDialog *Dialog, std::function<void()> Close)
{
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        new TReleaseWatch(Dialog, std::move(Close));
        return;
    }
    ClosePopups();
    Close();
}
