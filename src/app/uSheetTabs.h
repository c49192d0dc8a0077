#pragma once
// The strip of sheet tabs along the bottom of the run sheet, in the manner of a
// workbook: a left click chooses a tab, a right click opens a menu to add, delete,
// move and rename tabs. The strip knows nothing of sheets; it reports every change
// through its four events, and tab i always belongs to sheet i.

#include "uGraphicTools.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class TSheetTabs;

// One tab; its caption is its sheet's name. The selected tab is drawn wider, in the
// sheet's colour, and overlaps its left neighbour with a slanted edge.
class TTab : public QWidget
{
    Q_OBJECT
public:
    // A tab named by the strip: "Blatt" and Number, in the language in force.
    TTab(TSheetTabs *strip, int number);

    bool Selected = false;
    const QString &Caption() const { return FCaption; }
    // The name the user or a project gives; it stays through language switches.
    void SetCaption(const QString &caption);
    // The strip's own name for the tab, which follows the language until the user
    // or a project names the tab.
    void SetNumberedCaption(int number);
    // Renews the strip's own name in the language in force.
    void RenewNumberedCaption();
    // The width without selection: the bold caption plus room for the slant,
    // kept between 80 and 200 pixels. The caption is measured once per text
    // and font, so that laying out a strip of many tabs costs no measuring.
    int TabWidth() const;
    // Puts the tab at X in the strip, as wide as its selection asks for, with
    // the shape and the tooltip that go with it.
    void Place(int x);

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    // The caption as it fits the tab: elided with "…" when too long, and then
    // the whole caption is the tab's tooltip.
    QString ShownCaption() const;
    void FitToolTip();
    void PaintSelected(QPainter &p, int h);
    void PaintPlain(QPainter &p, int h);

    void UpdateShape();

    TSheetTabs *FStrip;
    QString FCaption;
    int FNumber = 0; // of the strip's own name while it stands, else 0
    mutable int FCaptionWidth = -1; // in bold; -1 until measured
    bool FShapedSelected = false;
    QPoint FPressPoint;
    Qt::MouseButton FPressButton = Qt::NoButton;
    bool FMoved = false;
};

// The piece between the left arrow and the tabs; it looks like the edge of a hidden
// tab while tabs are hidden to the left, and a click then brings that tab back.
class TTabDummy : public QWidget
{
    Q_OBJECT
public:
    explicit TTabDummy(TSheetTabs *strip);
    bool FirstShown = true;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    TSheetTabs *FStrip;
};

// A scroll arrow, 21 x 20 pixels; active while tabs are hidden in its direction.
class TTabArrow : public QWidget
{
    Q_OBJECT
public:
    TTabArrow(TSheetTabs *strip, bool right);
    bool Right;
    bool Active = false;
    void SetActive(bool active);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    TSheetTabs *FStrip;
};

class TSheetTabs : public QWidget
{
    Q_OBJECT
public:
    explicit TSheetTabs(QWidget *owner);
    ~TSheetTabs() override;

    int TabIndex = 0;
    TColor BackColor = 0xD2EAEC;
    int HalfHeight = 0;
    bool EditingAllowed = true;
    std::vector<TTab *> TabList;
    QMenu *TabMenu;
    QAction *ItemNew, *ItemDelete, *ItemToLeft, *ItemToRight, *ItemRename;
    QPointer<TTab> RightClickedTab;
    TTabDummy *Dummy;
    TTabArrow *ArrowLeft, *ArrowRight;
    int FirstVisible = 0;
    int LastVisible = 0;

    std::function<void(TSheetTabs *)> OnChange;
    std::function<void(TSheetTabs *)> OnNew;
    std::function<void(TSheetTabs *, int index)> OnDelete;
    std::function<void(TSheetTabs *, int fromIndex, int toIndex)> OnMove;
    // After OnChange when the user chose the tab with the mouse.
    std::function<void(TSheetTabs *)> OnChosen;

    void SelectTab(int index);
    void AddTab();
    void NewTabClick() { AddTab(); }
    void TabDelete();
    void MoveLeft();
    void MoveRight();
    void RenameClick();
    void RenameDone();
    std::string GetCaption(int index) const;
    void SetCaption(int index, const std::string &text);
    void SetBackColor(TColor color);
    void Reset();
    // The menu's captions, and the tabs that still have the strip's own name, such
    // as the first sheet named before the settings chose the language, follow the
    // language in force; names given by the user or a project stay.
    void LangUpdate();

    void Realign();
    void ShowFrom(int first);
    // While held (a project loads, its sheets unpainted) the strip keeps its
    // state as ever but moves no tab; released, it lays out what it then shows.
    void HoldLayout(bool hold);
    int FitFrom(int start) const;
    int FitBack(int n) const;

    // Reports from the parts of the strip.
    void TabClick(TTab *tab);
    void Choose(int index);
    void TabRightClick(TTab *tab);
    void TabPressed();
    void ScrollRight();
    void ScrollLeft();
    void DummyClick();

    int IndexOf(const TTab *tab) const;
    // Where the tabs that are not shown wait, hidden.
    QWidget *Shelf() const { return FShelf; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void DoResize();
    // A tab's share of the row: the selected one's overlap belongs to its neighbour.
    int RowWidth(int index) const;
    // Puts the tabs from FirstVisible to Last on the strip, the others on the shelf.
    void PlaceTabs(int last);
    int Half() const { return height() / 2; }

    bool FRenaming = false;
    // The tabs ShowFrom showed last, the only tabs on the strip itself; every
    // other tab waits on the shelf. Qt's work for a child that moves, shows or
    // comes to the front grows with the number of its siblings, so a strip that
    // held every tab would make each new tab cost more than the one before.
    std::vector<QPointer<TTab>> FShown;
    QWidget *FShelf = nullptr;
    bool FHeld = false;
};

extern TSheetTabs *SheetTabs;
// The colour selected tabs paint with, the active sheet's colour.
extern TColor TabBackColor;
// The one edit that renames a tab in place; hidden when no tab is being renamed.
extern QLineEdit *RenameEdit;

// Creates SheetTabs along the bottom of the run sheet and lets the sheets follow its
// events and read and write its captions and colour.
void CreateSheetTabs(QWidget *runSheet);
