#include "uFaceButton.h"

#include "uGraphicTools.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>
#include <qdrawutil.h>

namespace {

// The panel's rounded corners and edges, which are drawn as they are: the
// rest of it is a gradient that stretches without showing.
constexpr int Border = 4;

// A caption as it reads: "&&" is a literal "&", a single "&" marks a shortcut key.
QString WithoutMnemonics(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && ++i == text.size())
            break;
        shown += text[i];
    }
    return shown;
}

} // namespace

TFaceButton::TFaceButton(QWidget *parent) : QPushButton(parent) {}

// The style draws the panel and the icon; the caption is drawn as every text the
// program fits, so that it stands where the fit measured it.
void TFaceButton::paintEvent(QPaintEvent *)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = WithoutMnemonics(option.text);
    option.text.clear();
    QPainter p(this);
    if (width() <= FaceBound && height() <= FaceBound) {
        style()->drawControl(QStyle::CE_PushButton, &option, &p, this);
    } else {
        QStyleOptionButton panel = option;
        panel.rect = QRect(0, 0, std::min(width(), FaceBound), std::min(height(), FaceBound));
        panel.icon = QIcon();
        QPixmap face(panel.rect.size());
        face.fill(Qt::transparent);
        {
            QPainter facePainter(&face);
            style()->drawControl(QStyle::CE_PushButton, &panel, &facePainter, this);
        }
        qDrawBorderPixmap(&p, rect(), QMargins(Border, Border, Border, Border), face);
        style()->drawControl(QStyle::CE_PushButtonLabel, &option, &p, this);
    }
    if (caption.isEmpty())
        return;
    p.setPen(option.palette.color(QPalette::ButtonText));
    DrawText(p, style()->subElementRect(QStyle::SE_PushButtonContents, &option, this), Qt::AlignCenter, caption,
             font());
}
