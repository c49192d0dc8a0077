#pragma once
// The owner-drawn strip of page tabs at the top of the main window; its selection
// chooses the page.

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

class TTabBar;

// One tab: drawn from two prepared bitmaps, a normal one and a taller selected one
// that stands open towards the page below.
class TTabElement : public QWidget
{
    Q_OBJECT
public:
    explicit TTabElement(TTabBar *bar);

    int Index = 0;
    bool Selected = false;
    QString Caption;

    void DrawTab(); // renders both bitmaps at the element's normal size

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;

private:
    TTabBar *FBar;
    QImage FNormal, FSelected;
};

class TTabBar : public QWidget
{
    Q_OBJECT
public:
    TTabBar(QWidget *parent, int count);

    std::vector<int> Widths;      // filled by the owner before BuildTabs
    std::vector<QString> Captions; // filled by the owner, again after a language change
    std::function<void(TTabBar *)> OnChange;
    std::vector<int> Lefts;

    int Count() const { return FCount; }
    int TabIndex() const { return FTabIndex; }
    // Pixels from the bar's left edge to the end of its last tab, selected.
    int TabsWidth() const;
    TTabElement *Tab(int i) const { return FTabs[i]; }

    void SetColor(const QColor &c);
    void BuildTabs();
    void SetTabIndex(int index);
    void ElementPressed(int index);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void Select(TTabElement *e, bool selected);
    void PaintBackground();
    QRect NormalBounds(int i) const;
    QRect SelectedBounds(int i) const;

    std::vector<TTabElement *> FTabs;
    int FTabIndex = 0;
    int FCount;
    QColor FColor = Qt::white;
    QImage FBackground;
};
