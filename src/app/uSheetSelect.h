#pragma once
// Switches between the five main pages when the tab bar's selection changes, with the
// transitions each page needs: the run, console and terminal pages recompile the
// formulas, the edit page disconnects and shows the edit overlays, the ports page is
// only shown. No page change puts out a port's lamp: a port that failed says why on
// its row until the next run starts.

class TTabBar;

class TSheetSelect
{
public:
    void TabChange(TTabBar *sender);

private:
    void SelectRun();
    void SelectEdit();
    void SelectConsole();
    void SelectTerminal();
    void SelectInterface();
};
