#include "uRunSheet.h"

#include "uGraphicTools.h"
#include "uLangStrings.h"
#include "uSendAnim.h"
#include "uSheet.h"
#include "uShellHooks.h"
#include "uWidgetTools.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace {
const TResString kTexts[] = {
    {"trunsheet.menuitem_tofront.caption", "Nach Vorne"},
    {"trunsheet.menuitem_toback.caption", "Nach Hinten"},
    {"trunsheet.menuitem_copy.caption", "Kopieren"},
    {"trunsheet.menuitem_paste.caption", "Einfügen"},
    {"trunsheet.menuitem_del.caption", "Löschen"},
    {"trunsheet.menuitem_paste1.caption", "Einfügen"},
};

QAction *Item(QMenu *menu, const char *name, const TShellHooks::TAction TShellHooks::*hook)
{
    QAction *a = menu->addAction(FormText("TRunSheet", name));
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, [hook] { Call(Hooks().*hook); });
    return a;
}
} // namespace

TRunSheet::TRunSheet(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RunSheet"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(0xD2EAEC));
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Item(PopupMenu1, "MenuItem_ToFront", &TShellHooks::ToFront);
    Item(PopupMenu1, "MenuItem_ToBack", &TShellHooks::ToBack);
    PopupMenu1->addSeparator();
    Item(PopupMenu1, "MenuItem_Copy", &TShellHooks::Copy);
    Item(PopupMenu1, "MenuItem_Paste", &TShellHooks::Paste);
    PopupMenu1->addSeparator();
    Item(PopupMenu1, "MenuItem_Del", &TShellHooks::DeleteMarkedElements);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Item(PopupMenu2, "MenuItem_Paste1", &TShellHooks::Paste);

    // Key preview: the sheets and their instruments are children, and the edit-mode
    // keys and shortcuts must reach this form first.
    qApp->installEventFilter(this);
    TAnim::SetPostTarget(this);
}

TRunSheet::~TRunSheet()
{
    if (TAnim::PostTarget() == this)
        TAnim::SetPostTarget(nullptr);
}

bool TRunSheet::event(QEvent *e)
{
    return HandlePostedEvent(e) || QWidget::event(e);
}

bool TRunSheet::eventFilter(QObject *watched, QEvent *e)
{
    // A key travels up from the focus widget through its parents; preview it once, at
    // the focus widget, where it starts.
    if (e->type() == QEvent::KeyPress && watched == QApplication::focusWidget()
        && isVisible() && IsWithin(watched, this))
        return FormKeyDown(static_cast<QKeyEvent *>(e));
    return false;
}

bool TRunSheet::FormKeyDown(QKeyEvent *e)
{
    // Edit mode first: with instruments marked it takes every key itself.
    if (Hooks().EditKeyDown && Hooks().EditKeyDown(e))
        return true;
    if (!(e->modifiers() & Qt::ControlModifier))
        return false;
    if (e->key() == Qt::Key_S)
        Call(Hooks().Save);
    else if (e->key() == Qt::Key_O)
        Call(Hooks().Open);
    return false;
}
