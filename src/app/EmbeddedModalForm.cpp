/*
 * Shows one dialog form at a time inside its owner window through an overlay child that covers the
 * whole window. Show puts the item's form into the scroll area, grabs and fades a picture of the
 * window, centres the form with its frame, title bar and button bar, and raises the overlay.
 * ShowModal then calls WaitForClose, which runs a nested event loop under an application-wide
 * event filter. OK, close, a click on the picture, Escape, the form's close event or a resize all
 * reach EndWait, which records the result and quits the loop; Close hides everything afterwards.
 * Done is false only while a wait runs.
 */
#include "EmbeddedModalForm.h"

#include "uGraphicTools.h"
#include "uWidgetTools.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace {

// The faded picture of the window behind a dialog; a click on it cancels.
class TSnapshotImage : public QWidget
{
public:
    TSnapshotImage(QWidget *parent, std::function<void()> onClick)
        : QWidget(parent), FOnClick(std::move(onClick))
    {
        // paintEvent covers every pixel itself, so Qt need not clear the widget before painting
        // it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QImage Picture;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // White fills whatever part of the widget the picture does not reach when the overlay is
        // larger than the snapshot.
        p.fillRect(rect(), Qt::white);
        p.drawImage(0, 0, Picture);
    }
    void mousePressEvent(QMouseEvent *) override { FOnClick(); }

private:
    std::function<void()> FOnClick;
};

// Creates a plain child with a solid background in the given colour and an object name by which it
// can be looked up.
QWidget *Panel(QWidget *parent, const QColor &c, const QString &name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
    return w;
}

// These are the events the filter may swallow during a wait. Paint, timer and all other events
// always pass, so the window keeps redrawing behind the dialog.
bool IsUserInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

TEmbeddedModalFormManager::TEmbeddedModalFormManager(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("EmbeddedFormManager"));
    // While shown, its snapshot covers all of it: nothing of the window under
    // it is painted again, not at each step of a progress form either.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click on the faded picture beside the dialog cancels it, the same as the close button.
    FImage = new TSnapshotImage(this, [this] { EndWait(false); });
    FImage->setObjectName(QStringLiteral("ImageSnapshot"));
    FFrame = Panel(this, ToQColor(0x808080), QStringLiteral("FrameShape"));
    FHost = new QScrollArea(this);
    FHost->setObjectName(QStringLiteral("HostBox"));
    FHost->setFrameShape(QFrame::NoFrame);
    FHost->setWidgetResizable(true);
    FHost->setBackgroundRole(QPalette::Base);
    FHost->setStyleSheet(QStringLiteral("QScrollArea#HostBox { background: white; }"));

    FButtonBar = Panel(this, ToQColor(0xE4E4E4), QStringLiteral("ButtonBar"));
    FOK = new QPushButton(FButtonBar);
    FOK->setObjectName(QStringLiteral("ButtonOK"));
    FClose = new QPushButton(FButtonBar);
    FClose->setObjectName(QStringLiteral("ButtonClose"));
    connect(FOK, &QPushButton::clicked, this, [this] { EndWait(true); });
    connect(FClose, &QPushButton::clicked, this, [this] { EndWait(false); });

    FTitleBar = Panel(this, ToQColor(0xE4E4E4), QStringLiteral("TitleBar"));
    FTitle = CreatePlainLabel(FTitleBar, Qt::AlignLeft | Qt::AlignVCenter);
    FTitle->setObjectName(QStringLiteral("TitleLabel"));
    FTitle->move(12, 7);
    QFont bold = FTitle->font();
    bold.setBold(true);
    FTitle->setFont(bold);

    // Everything starts hidden. The filter on the owner lets the overlay follow the owner's size.
    FButtonBar->hide();
    FTitleBar->hide();
    FHost->hide();
    FImage->hide();
    hide();
    setGeometry(owner->rect());
    owner->installEventFilter(this);
}

TEmbeddedModalFormManager::~TEmbeddedModalFormManager()
{
    qApp->removeEventFilter(this);
}

// Worked example: white maps to (255,255,255), because 8*65535/16 + 0x7FFF is 65534, and 65534 >>
// 8 is 255. Black maps to (127,127,127). Pure red maps to (223,143,143), since (6*65535)/16 +
// 0x7FFF is 57342 and (65535)/16 + 0x7FFF is 36862.
QImage TEmbeddedModalFormManager::Fade(const QImage &snapshot)
{
    QImage img = snapshot.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = line[x];
            // 16-bit channels, as 8-bit values spread over the full 16-bit range
            const unsigned r = qRed(px) * 257u, g = qGreen(px) * 257u, b = qBlue(px) * 257u;
            const unsigned nr = (6 * r + g + b) / 16 + 0x7FFF;
            const unsigned ng = (r + 6 * g + b) / 16 + 0x7FFF;
            const unsigned nb = (r + g + 6 * b) / 16 + 0x7FFF;
            line[x] = qRgb(int(nr >> 8), int(ng >> 8), int(nb >> 8));
        }
    }
    return img;
}

void TEmbeddedModalFormManager::TakeSnapshot()
{
    auto *image = static_cast<TSnapshotImage *>(FImage);
    QWidget *window = parentWidget();
    if (!isVisible()) // a dialog replacing another keeps the first snapshot
        image->Picture = Fade(window->grab().toImage());
    image->setGeometry(rect());
    show();
    image->show();
}

void TEmbeddedModalFormManager::Layout()
{
    // If the window is less than 160 pixels taller than the form, the form is cut to fit. For
    // example, a 400x500 form in a 600-high window gets h = 440, and its width grows by a scroll
    // bar's width so the vertical bar does not cover it.
    int w = CurrentItem->DesignSize.width();
    int h = CurrentItem->DesignSize.height();
    if (height() < h + 160) {
        h = height() - 160;
        w += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FHost);
    }
    const int left = (width() - w) / 2;
    const int top = (height() - h) / 2;
    FHost->setGeometry(left, top, w, h);

    FButtonBar->setGeometry(left, top + h, w, 50);
    FClose->setGeometry(w - 110, 9, 100, 32);
    // When both buttons show, OK sits left of Close. Without Close, OK takes Close's place.
    FOK->setGeometry(CurrentItem->ShowClose ? w - 220 : w - 110, 9, 100, 32);
    FTitleBar->setGeometry(left, top - 35, w, 35);

    const bool buttons = CurrentItem->ShowOK || CurrentItem->ShowClose;
    const bool title = CurrentItem->ShowTitle;
    // The frame reaches one pixel beyond every edge. The 52 is the 50-pixel button bar plus the 2
    // border pixels, and the 35 is the title bar.
    int frameHeight = h + (buttons ? 52 : 2) + (title ? 35 : 0);
    FFrame->setGeometry(left - 1, title ? top - 36 : top - 1, w + 2, frameHeight);
}

void TEmbeddedModalFormManager::SetCaptions()
{
    FOK->setText(CurrentItem->OKCaption);
    FClose->setText(CurrentItem->CloseCaption);
    FOK->setVisible(CurrentItem->ShowOK);
    FClose->setVisible(CurrentItem->ShowClose);
    FButtonBar->setVisible(CurrentItem->ShowOK || CurrentItem->ShowClose);
    FTitle->setText(CurrentItem->Title);
    FTitle->adjustSize();
    FTitleBar->setVisible(CurrentItem->ShowTitle);
}

void TEmbeddedModalFormManager::Show(TEmbeddedModalFormItem *item)
{
    if (!item || !item->Form)
        return;
    // The previous form is taken out first, because QScrollArea::setWidget destroys a widget it
    // still holds. The form is reparented to the manager so it stays alive.
    if (FHost->widget() != item->Form) {
        if (QWidget *old = FHost->takeWidget()) {
            old->hide();
            old->setParent(this);
        }
        FHost->setWidget(item->Form);
    }
    CurrentItem = item;
    FFocusBefore = QApplication::focusWidget();
    TakeSnapshot();
    Layout();
    FHost->show();
    SetCaptions();
    item->Form->show();
    // Focus goes to OK if it shows, else to Close, else to the form itself.
    if (item->ShowOK)
        FOK->setFocus(Qt::OtherFocusReason);
    else if (item->ShowClose)
        FClose->setFocus(Qt::OtherFocusReason);
    else
        item->Form->setFocus(Qt::OtherFocusReason);
    raise();
    Done = true; // a show without a wait counts as ended, so Close hides at once
}

bool TEmbeddedModalFormManager::WaitForClose()
{
    // The filter sits on the whole application, so input for every widget passes eventFilter until
    // the loop ends.
    Done = false;
    ModalResultOK = false;
    qApp->installEventFilter(this);
    QEventLoop loop;
    FLoop = &loop;
    if (!Done)
        loop.exec();
    FLoop = nullptr;
    qApp->removeEventFilter(this);
    return ModalResultOK;
}

bool TEmbeddedModalFormManager::ShowModal(TEmbeddedModalFormItem *item)
{
    Show(item);
    const bool ok = WaitForClose();
    Close();
    return ok;
}

void TEmbeddedModalFormManager::EndWait(bool ok)
{
    // Only the first end of a wait counts. Later calls, for example a click that follows Escape,
    // leave the result as it is.
    if (Done)
        return;
    ModalResultOK = ok;
    Done = true;
    if (FLoop)
        FLoop->quit();
}

void TEmbeddedModalFormManager::FormCloseQuery()
{
    EndWait(false);
}

void TEmbeddedModalFormManager::Close()
{
    // If a wait is still running, this only ends it as cancelled. ShowModal's own Close after
    // WaitForClose does the hiding.
    if (isHidden())
        return;
    if (!Done) {
        EndWait(false); // the waiting caller closes again
        return;
    }
    FHost->hide();
    FButtonBar->hide();
    FTitleBar->hide();
    FImage->hide();
    hide();
    if (CurrentItem && CurrentItem->Form)
        CurrentItem->Form->hide();
    // After closing, focus goes to the window's child named Panel1 when one exists.
    if (QWidget *panel = parentWidget()->findChild<QWidget *>(QStringLiteral("Panel1")))
        panel->setFocus(Qt::OtherFocusReason);
}

bool TEmbeddedModalFormManager::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps the overlay the size of the owner window.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        return false;
    }
    // Closing the form itself ends the wait as cancelled. The close still goes on, because the
    // filter returns false.
    if (CurrentItem && watched == CurrentItem->Form && event->type() == QEvent::Close) {
        EndWait(false);
        return false;
    }
    // Nothing is filtered outside a wait. Non-input events and events for non-widget objects are
    // not filtered either.
    if (Done || !IsUserInput(event->type()) || !watched->isWidgetType())
        return false;
    // Input for any widget outside the overlay is swallowed.
    if (!IsWithin(watched, this))
        return true; // while a dialog waits, the rest of the window takes no input
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        auto *w = static_cast<QWidget *>(watched);
        if (!(w->window()->windowType() == Qt::Popup)) { // an open drop-down closes first
            EndWait(false);
            return true;
        }
    }
    return false;
}

void TEmbeddedModalFormManager::resizeEvent(QResizeEvent *)
{
    // The snapshot was taken at the old size. A wait that is still running therefore ends as
    // cancelled, and the overlay hides. The Close that follows in ShowModal then finds it hidden
    // and returns at once.
    FImage->setGeometry(rect());
    if (!Done) {
        EndWait(false);
        hide();
    }
}

TEmbeddedModalFormItem::TEmbeddedModalFormItem(TEmbeddedModalFormManager *manager, QWidget *form)
    : Form(form), Manager(manager)
{
    // With a missing manager or form, the item keeps an empty DesignSize. ShowModal then returns
    // false, and the manager's Show ignores an item without a form.
    if (!manager) {
        ShowPlainMessage(nullptr, QMessageBox::Critical, QString(),
                         QStringLiteral("EmbeddedModalForm - ERROR: Missing reference to a EmbeddedModalFormManager."));
        return;
    }
    if (!form) {
        ShowPlainMessage(nullptr, QMessageBox::Critical, QString(),
                         QStringLiteral("EmbeddedModalForm - ERROR: Create instance of embedded form before passing."));
        return;
    }
    DesignSize = form->size();
    // Under the scroll area's resizable mode, the minimum size stops the form from shrinking below
    // its design size. A window that is too small gets scroll bars instead.
    form->setMinimumSize(DesignSize);
    form->setParent(manager);
    form->hide();
    // This filter is what lets the manager see the form's close event.
    form->installEventFilter(manager);
}

TEmbeddedModalFormItem::~TEmbeddedModalFormItem()
{
    // The pointer is cleared so the manager's event filter never reads a destroyed item.
    if (Manager && Manager->CurrentItem == this)
        Manager->CurrentItem = nullptr;
}

bool TEmbeddedModalFormItem::ShowModal()
{
    return Manager && Manager->ShowModal(this);
}

void TEmbeddedModalFormItem::Show()
{
    if (!Manager)
        return;
    Manager->Show(this);
    ProcessPendingWithoutInput();
}

void TEmbeddedModalFormItem::Close()
{
    if (Manager)
        Manager->Close();
}
