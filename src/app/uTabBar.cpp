/*
 * Draws the page tabs of a bar from bitmaps. The owner fills Widths and Captions, then BuildTabs
 * lays the tabs out left to right and renders each element's normal and selected bitmap.
 * SetTabIndex moves the selection, widening the chosen element over its neighbours and reporting
 * through OnChange. A press on an element selects it. The bar's background is a bitmap in its
 * colour, redrawn on resize and on a colour change.
 */
#include "uTabBar.h"

#include "uGraphicTools.h"

#include <QPainter>

namespace {
const QColor kOutline = ToQColor(0x8F8F8F);

QColor Grey(int level)
{
    return QColor(level, level, level);
}

void DrawCaption(QPainter &p, const QRect &r, const QString &caption)
{
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, caption);
}
} // namespace

TTabElement::TTabElement(TTabBar *bar) : QWidget(bar), FBar(bar)
{
    // paintEvent draws a bitmap over the element, so Qt does not clear its background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTabElement::DrawTab()
{
    const int w = FBar->Widths[Index];
    const int h = FBar->height() - 4;
    // The bar can have no size before it is laid out; the element then keeps its earlier bitmaps.
    if (w <= 0 || h <= 0)
        return;

    FNormal = QImage(w, h, QImage::Format_RGB32);
    FNormal.fill(Qt::white);
    {
        QPainter p(&FNormal);
        p.setFont(font());
        p.setPen(kOutline);
        p.drawRect(0, 0, w - 1, h - 1);
        // a light gloss above, a slow fade below: the look of a raised tab
        for (int y = 2; y <= 10 && y <= h - 2; ++y) {
            p.setPen(Grey(251 - 3 * y));
            p.drawLine(1, y, w - 2, y);
        }
        // The fade runs from 220 down to 205 on the last line: for h = 26, y = 24 gives 220 + (-15
        // * 13) / 13 = 205.
        for (int y = 11; y <= h - 2; ++y) {
            p.setPen(Grey(220 + (-15 * (y - 11)) / std::max(1, h - 13)));
            p.drawLine(1, y, w - 2, y);
        }
        DrawCaption(p, FNormal.rect(), Caption);
    }

    // Four pixels larger each way, to match SelectedBounds. It has no bottom line, so the tab
    // opens onto the page and covers the bar's bottom line.
    FSelected = QImage(w + 4, h + 4, QImage::Format_RGB32);
    FSelected.fill(Qt::white);
    {
        QPainter p(&FSelected);
        p.setFont(font());
        p.setPen(kOutline);
        p.drawLine(0, h + 3, 0, 0);
        p.drawLine(0, 0, w + 3, 0);
        p.drawLine(w + 3, 0, w + 3, h + 3);
        DrawCaption(p, FSelected.rect(), Caption);
    }
    update();
}

void TTabElement::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, Selected ? FSelected : FNormal);
}

void TTabElement::mousePressEvent(QMouseEvent *)
{
    FBar->ElementPressed(Index);
}

TTabBar::TTabBar(QWidget *parent, int count) : QWidget(parent), FCount(count)
{
    // Every tab is 100 pixels wide until the owner fills Widths; the number of elements is fixed
    // here.
    Widths.assign(count, 100);
    Captions.assign(count, QString());
    Lefts.assign(count, 0);
    for (int i = 0; i < count; ++i) {
        auto *e = new TTabElement(this);
        e->Index = i;
        e->setObjectName(QStringLiteral("TabElement%1").arg(i));
        e->show();
        FTabs.push_back(e);
    }
}

void TTabBar::SetColor(const QColor &c)
{
    FColor = c;
    PaintBackground();
}

QRect TTabBar::NormalBounds(int i) const
{
    return QRect(Lefts[i], 4, Widths[i], height() - 4);
}

QRect TTabBar::SelectedBounds(int i) const
{
    return QRect(Lefts[i] - 2, 0, Widths[i] + 4, height());
}

int TTabBar::TabsWidth() const
{
    // A selected tab reaches 2 pixels past its own width, so the end lies at Lefts plus the width
    // plus 2.
    return FCount > 0 ? SelectedBounds(FCount - 1).right() + 1 : 0;
}

void TTabBar::BuildTabs()
{
    PaintBackground();
    // Tabs start at x 2 with a one-pixel gap: widths of 100 give lefts 2, 103 and 204, so
    // TabsWidth is 306.
    if (FCount > 0)
        Lefts[0] = 2;
    for (int i = 0; i + 1 < FCount; ++i)
        Lefts[i + 1] = Lefts[i] + Widths[i] + 1;
    for (int i = 0; i < FCount; ++i) {
        TTabElement *e = FTabs[i];
        e->Index = i;
        e->Caption = Captions[i];
        e->Selected = false;
        e->setGeometry(NormalBounds(i));
        e->DrawTab();
    }
    // All tabs were drawn unselected above. The current one is then widened by 2 pixels on each
    // side and raised, so it covers the near edge of each neighbour.
    if (FTabIndex >= 0 && FTabIndex < FCount) {
        FTabs[FTabIndex]->Selected = true;
        FTabs[FTabIndex]->setGeometry(SelectedBounds(FTabIndex));
        FTabs[FTabIndex]->raise();
    }
    update();
}

void TTabBar::Select(TTabElement *e, bool selected)
{
    e->hide();
    e->Selected = selected;
    e->setGeometry(selected ? SelectedBounds(e->Index) : NormalBounds(e->Index));
    e->show();
    if (selected)
        e->raise();
}

void TTabBar::SetTabIndex(int index)
{
    // A repeated or out-of-range index changes nothing and fires no OnChange.
    if (index == FTabIndex || index < 0 || index >= FCount)
        return;
    if (FTabIndex >= 0 && FTabIndex < FCount)
        Select(FTabs[FTabIndex], false);
    FTabIndex = index;
    Select(FTabs[index], true);
    if (OnChange)
        OnChange(this);
}

void TTabBar::ElementPressed(int index)
{
    SetTabIndex(index);
}

void TTabBar::PaintBackground()
{
    if (width() <= 0 || height() <= 0)
        return;
    FBackground = QImage(size(), QImage::Format_RGB32);
    FBackground.fill(FColor);
    QPainter p(&FBackground);
    p.setPen(kOutline);
    // The unselected tabs' outlines meet this grey line along the bottom edge; the selected tab
    // covers it.
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    update();
}

void TTabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, FBackground);
}

void TTabBar::resizeEvent(QResizeEvent *)
{
    PaintBackground();
}
