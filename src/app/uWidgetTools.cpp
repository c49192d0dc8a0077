/*
 * Keeps anchored children at fixed distances from their parent's edges through one event-filter
 * object per parent, which records each child's gaps when it is added and reapplies them on every
 * parent resize. Beside it are small helpers for event processing without input, background fill
 * and click tests.
 */
#include "uWidgetTools.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace {

class TAnchorKeeper : public QObject
{
public:
    explicit TAnchorKeeper(QWidget *parent) : QObject(parent), FParent(parent)
    {
        setObjectName(QStringLiteral("AnchorKeeper"));
        parent->installEventFilter(this);
    }

    void Add(QWidget *child, Qt::Edges edges)
    {
        const QRect g = child->geometry();
        // The gaps are taken from the inclusive right and bottom edges. For example, with a parent
        // 400 wide and a child at x 10, width 100, the right edge is 109 and the gap is 291; at
        // width 500 the right edge becomes 209.
        FItems.push_back({child, edges, g, FParent->width() - g.right(), FParent->height() - g.bottom()});
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize)
            Apply();
        // Returning false lets the parent handle its own resize as well.
        return false;
    }

private:
    struct TItem
    {
        QPointer<QWidget> child;
        Qt::Edges edges;
        QRect design;
        int rightGap, bottomGap;
    };

    void Apply()
    {
        for (const TItem &it : FItems) {
            // Entries for deleted children stay in the list and are skipped.
            if (!it.child)
                continue;
            QRect g = it.child->geometry();
            const int right = FParent->width() - it.rightGap;   // inclusive right edge
            const int bottom = FParent->height() - it.bottomGap;
            if (it.edges & Qt::RightEdge) {
                // With both edges anchored the child stretches; with only the far edge anchored it
                // moves and keeps its size.
                if (it.edges & Qt::LeftEdge)
                    g.setRight(right);
                else
                    g.moveRight(right);
            }
            if (it.edges & Qt::BottomEdge) {
                if (it.edges & Qt::TopEdge)
                    g.setBottom(bottom);
                else
                    g.moveBottom(bottom);
            }
            it.child->setGeometry(g);
        }
    }

    QWidget *FParent;
    std::vector<TItem> FItems;
};

} // namespace

void Anchor(QWidget *child, Qt::Edges edges)
{
    QWidget *parent = child->parentWidget();
    // Only a direct child counts, so a keeper that belongs to a nested widget is never reused.
    auto *keeper = parent->findChild<TAnchorKeeper *>(QStringLiteral("AnchorKeeper"),
                                                      Qt::FindDirectChildrenOnly);
    if (!keeper)
        keeper = new TAnchorKeeper(parent);
    keeper->Add(child, edges);
}

void ProcessPendingWithoutInput()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FillBackground(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

bool IsClick(const QMouseEvent *e, const QWidget *receiver, const QWidget *area)
{
    if (!area)
        area = receiver;
    return e->button() == Qt::LeftButton && area->rect().contains(receiver->mapTo(area, e->position().toPoint()));
}
