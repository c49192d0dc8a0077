#include "uFaceButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>
#include <qdrawutil.h>

namespace {

// The panel's rounded corners and edges, which are drawn as they are: the
// rest of it is a gradient that stretches without showing.
constexpr int Border = 4;

} // namespace

TFaceButton::TFaceButton(QWidget *parent) : QPushButton(parent) {}

void TFaceButton::paintEvent(QPaintEvent *event)
{
    if (width() <= FaceBound && height() <= FaceBound) {
        QPushButton::paintEvent(event);
        return;
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    QStyleOptionButton panel = option;
    panel.rect = QRect(0, 0, std::min(width(), FaceBound), std::min(height(), FaceBound));
    panel.text.clear();
    panel.icon = QIcon();
    QPixmap face(panel.rect.size());
    face.fill(Qt::transparent);
    {
        QPainter p(&face);
        style()->drawControl(QStyle::CE_PushButton, &panel, &p, this);
    }
    QPainter p(this);
    qDrawBorderPixmap(&p, rect(), QMargins(Border, Border, Border, Border), face);
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &p, this);
}
