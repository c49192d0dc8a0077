#pragma once
// The form that fills the page area on the run and edit pages: parent of the sheets
// and the sheet tabs, receiver of the keyboard for them, holder of the edit-mode
// context menus, and the place where other threads get work done on the GUI thread.

#include <QWidget>

class QMenu;

class TRunSheet : public QWidget
{
    Q_OBJECT
public:
    // Becomes the receiver of the send-animation and deferred-action requests that
    // other threads post (TAnim::Post, TPMElement::PostAction).
    explicit TRunSheet(QWidget *parent);
    ~TRunSheet() override;

    QMenu *PopupMenu1;
    QMenu *PopupMenu2;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool IsKeyStart(QObject *watched) const;
    // True when the key was consumed and goes no further.
    bool FormKeyDown(QKeyEvent *e);
};
