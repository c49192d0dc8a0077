#include "uRunSheet.h"

#include "EmbeddedModalForm.h"

#include "uGraphicTools.h"
#include "uLangStrings.h"
#include "uCopyPaste.h"
#include "uEditMode.h"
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

QAction *Item(QMenu *menu, const char *name, void (*handler)())
{
    QAction *a = menu->addAction(FormText("TRunSheet", name));
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, handler);
    return a;
}

TEditPanel *ActivePanel()
{
    return ActiveSheet ? TEditPanel::Of(ActiveSheet) : nullptr;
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
    Item(PopupMenu1, "MenuItem_ToFront", [] { TEditPanel::ToFront(ActivePanel()); });
    Item(PopupMenu1, "MenuItem_ToBack", [] { TEditPanel::ToBack(ActivePanel()); });
    PopupMenu1->addSeparator();
    Item(PopupMenu1, "MenuItem_Copy", [] { TEditPanel::CopyRightClicked(); });
    Item(PopupMenu1, "MenuItem_Paste", TCopyPaste::PasteToActiveSheet);
    PopupMenu1->addSeparator();
    Item(PopupMenu1, "MenuItem_Del", [] { TEditPanel::DeleteMarkedElements(); });
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Item(PopupMenu2, "MenuItem_Paste1", TCopyPaste::PasteToActiveSheet);
    // edit mode opens them on a right click
    TEditPanel::PopupElementMenu = [this](QPoint at) { PopupMenu1->popup(at); };
    TEditPanel::PopupPanelMenu = [this](QPoint at) { PopupMenu2->popup(at); };

    // Key preview: the sheets and their instruments are children, and the edit-mode
    // keys and shortcuts must reach this form first.
    qApp->installEventFilter(this);
    TAnim::SetPostTarget(this);
}

TRunSheet::~TRunSheet()
{
    TEditPanel::PopupElementMenu = nullptr;
    TEditPanel::PopupPanelMenu = nullptr;
    if (TAnim::PostTarget() == this)
        TAnim::SetPostTarget(nullptr);
}

bool TRunSheet::event(QEvent *e)
{
    return HandlePostedEvent(e) || QWidget::event(e);
}

bool TRunSheet::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && IsKeyStart(watched))
        return FormKeyDown(static_cast<QKeyEvent *>(e));
    return false;
}

// The shortcuts work wherever the keyboard is in the main window, also when nothing
// there has the focus (a project just opened from the command line). A key travels up
// from the focus widget through its parents, or starts at the window itself when no
// widget has the focus; it is previewed once, where it starts. Keys for other windows
// (dialogs, menus) and for an embedded dialog shown over the window are left alone.
bool TRunSheet::IsKeyStart(QObject *watched) const
{
    QWidget *const main = window();
    QWidget *const focus = QApplication::focusWidget();
    if (watched != (focus ? focus : main) || static_cast<QWidget *>(watched)->window() != main)
        return false;
    const auto *embedded =
        main->findChild<const TEmbeddedModalFormManager *>(QString(), Qt::FindDirectChildrenOnly);
    return !embedded || embedded->isHidden();
}

bool TRunSheet::FormKeyDown(QKeyEvent *e)
{
    // Edit mode previews the keys on the sheets before this form does (its filter is
    // installed later, so it runs first); while instruments are marked it takes every
    // key, and a key from elsewhere in the window does not slip past that.
    if (!(e->modifiers() & Qt::ControlModifier) || TEditPanel::HoldsKeys())
        return false;
    // A key that did its command goes no further: the save's progress form and the
    // open dialog move the keyboard, and the key passed on to the parents would
    // start again from the widget that has it now.
    switch (e->key()) {
    case Qt::Key_S:
        Call(Hooks().Save);
        return true;
    case Qt::Key_O:
        Call(Hooks().Open);
        return true;
    default:
        return false;
    }
}
