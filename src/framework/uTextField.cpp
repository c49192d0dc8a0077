#include "uTextField.h"

#include "uGraphicTools.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace {

QString FirstSign(const QString &text)
{
    const qsizetype sign = !text.isEmpty() && text.front().isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.first(std::min(sign, text.size()));
}

// Puts its field back to its text's start when the user leaves it.
class TStartKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A field being destroyed still loses its focus, as a QWidget no longer a QLineEdit.
        auto *field = qobject_cast<QLineEdit *>(watched);
        if (field && event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            field->home(false);
        return false;
    }
};

} // namespace

void ShowStartWhenNotEdited(QLineEdit *field)
{
    field->installEventFilter(new TStartKeeper(field));
    // A text set anew is no longer modified; what the user types is. Setting the
    // text it already has changes no text, yet puts the cursor at its end, and the
    // line scrolls there: both are watched. A selection is left as it is made.
    const auto showStart = [field] {
        if (!field->hasFocus() && !field->isModified() && !field->hasSelectedText())
            field->home(false);
    };
    QObject::connect(field, &QLineEdit::textChanged, field, showStart);
    QObject::connect(field, &QLineEdit::cursorPositionChanged, field, showStart);
}

TTextField::TTextField(const QString &text, QWidget *parent) : QLineEdit(text, parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { FitToolTip(); });
}

QRect TTextField::Contents() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
}

// The line of text is centred in the contents, 2 pixels in from either side.
QRect TTextField::TextArea() const
{
    const QRect contents = Contents();
    const int lineHeight = fontMetrics().height();
    return QRect(contents.x() + 2, contents.y() + (contents.height() - lineHeight + 1) / 2, contents.width() - 4,
                 lineHeight);
}

bool TTextField::FitsInHeight(const QString &shown) const
{
    return ::FitsInHeight(shown, font(), TextArea(), Qt::AlignTop, Contents());
}

bool TTextField::ShowsWhole() const
{
    return FitsInHeight(text());
}

bool TTextField::ShowsStart() const
{
    const QString t = text();
    return t.isEmpty() || GetTextWidth(FirstSign(t), font()) <= TextArea().width();
}

int TTextField::LeastWidth() const
{
    const QString t = text();
    const int sign = t.isEmpty() ? fontMetrics().averageCharWidth() : GetTextWidth(FirstSign(t), font());
    return width() - TextArea().width() + sign;
}

int TTextField::LineHeight() const
{
    return height() - Contents().height() + fontMetrics().height();
}

// While it is edited the field shows what is typed, as any field does.
QString TTextField::ShownText() const
{
    return hasFocus() || (ShowsWhole() && ShowsStart()) ? text() : QString();
}

void TTextField::SetLeftOutBeside(const QString &before, const QString &after)
{
    FBefore = before;
    FAfter = after;
    FitToolTip();
}

QString TTextField::WholeText() const
{
    QStringList parts{FBefore, text(), FAfter};
    parts.removeIf([](const QString &part) { return part.isEmpty(); });
    TCaption whole;
    for (qsizetype i = 0; i < parts.size(); ++i)
        whole.Own(i > 0 ? " " : "").Outside(parts[i]);
    return whole.Text();
}

void TTextField::FitToolTip()
{
    const bool all = ShowsWhole() && ShowsStart() && FBefore.isEmpty() && FAfter.isEmpty();
    TipWhenCut(this, all ? text() : QString(), WholeText());
}

void TTextField::paintEvent(QPaintEvent *event)
{
    const QString shown = ShownText();
    if (shown != text())
        PaintInstead(shown);
    else
        QLineEdit::paintEvent(event);
}

void TTextField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    FitToolTip();
}

void TTextField::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitToolTip();
}

// Shown stands where a text of its own would: right-aligned, its last pixel 2
// before the text area's end, where the cursor would follow; left-aligned, at the
// area's start; on the baseline QLineEdit gives its text, where FitsInHeight
// looks for it.
void TTextField::PaintInstead(const QString &shown)
{
    QPainter p(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
    p.setClipRect(Contents());
    p.setPen(palette().color(foregroundRole()));
    const QRect area = TextArea();
    const int x = alignment() & Qt::AlignRight ? area.right() - 1 - GetTextWidth(shown, font()) : area.x();
    p.drawText(QPointF(x, area.y() + QFontMetricsF(font()).ascent()), shown);
}
