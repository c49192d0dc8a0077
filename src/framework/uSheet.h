#pragma once
// A sheet: one scrollable surface of the run sheet that carries instruments in
// stacking order (first = bottom-most, also the save order) over its background.

#include "uHooks.h"
#include "uSheetBckgnd.h"

#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <vector>

class QEvent;
class TFLSet;
class TPMElement;

class TSheet : public QScrollArea {
    Q_OBJECT
public:
    explicit TSheet(QWidget *owner);
    ~TSheet() override;

    // The widget instruments are placed on; it paints the background.
    QWidget *Surface() const { return FSurface; }

    QWidget *EditPanel = nullptr; // the edit-mode overlay, made with the sheet
    std::vector<TPMElement *> ElementList;
    std::unique_ptr<TSheetBckgnd> Bckgnd;

    static void CreateFirstSheet(QWidget *runSheet);
    static TSheet *SheetNew();
    static void SheetChange(int tabIndex);
    static void SheetDelete(int index);
    static void SheetMove(int fromIndex, int toIndex);
    static void ClearElements(TSheet *sheet);
    static void SwitchToRunMode();
    static void SwitchToEditMode();
    // Stops (and starts again) every paint of the sheets, their instruments
    // and the tab strip, and the strip's layout: while a project loads the
    // progress form covers them, and each instrument read would repaint the
    // growing sheet, each sheet read move the tabs.
    static void HoldPaints(bool hold);
    static void UpdateLanguageAll();
    static int SheetIndexOf(const TPMElement *element);
    static int ElementCountAll();
    static TSheet *LoadFactory();
    // Builds the save set "PMSHEET" once at start-up.
    static void BuildLoadSet();
    static TFLSet *LoadSet();

    // Every instrument of every sheet, sheets in order, each in stacking order.
    static std::vector<TPMElement *> AllElements();

    // Colours the sheet tab strip; set by the tab strip.
    static THook<void(TColor)> SetTabBackColor;
    // Switches one sheet's edit mode on or off; set by edit mode.
    static THook<void(TSheet *, bool)> SetSheetEditMode;
    // The caption of the tab at a sheet's index, which is the sheet's stored
    // name; set by the tab strip.
    static THook<std::string(int)> GetTabCaption;
    static THook<void(int, const std::string &)> SetTabCaption;
    // Appends a tab to the strip and selects it; the strip's new-tab event
    // creates the sheet. False when there is no strip. Set by the tab strip.
    static THook<bool()> AppendTab;
    // Holds the tab strip's layout while the sheets' paints are held; set by the strip.
    static THook<void(bool)> HoldTabs;

protected:
    bool event(QEvent *event) override;

private:
    QWidget *FSurface;
};

// The part of Plane, a widget lying in a sheet's viewport (its surface or its
// edit panel), that the sheet shows, in Plane's coordinates.
QRect ShownPart(const QWidget *plane);
// False only for a widget on a sheet's surface or edit panel that lies wholly
// out of the part the sheet shows. Qt looks at every sibling above each
// widget that asks to be painted, so for a sheet of thousands of instruments
// those out of view asking all at once cost a look at every pair of them;
// they are painted as they are scrolled into view.
bool ShownOnSheet(const QWidget *w);
// Asks W to be painted again, if it can be seen.
void UpdateShown(QWidget *w);

extern std::vector<TSheet *> SheetList;
extern QPointer<TSheet> ActiveSheet;
extern bool FirstSheetPending;

// Handles the two requests that other threads post to the run sheet: plays a
// send animation (only for an instrument on the shown sheet) or runs an
// instrument's deferred action. Requests for freed instruments are dropped.
bool HandlePostedEvent(QEvent *event);
