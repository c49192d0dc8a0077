#pragma once
// `TPMBlinkLED`: an LED that blinks once for every number above 0 that
// arrives while a run is connected: lit for the on-time, then dark for at
// least as long. One blink asked for during a blink is remembered and follows
// right after the pause, so a fast stream of values blinks at an even pace.

#include "uFileLoader.h"
#include "uPMControls.h"

#include <atomic>
#include <string>

class QLabel;
class QTimer;

namespace upmblinkled {
extern const TResString sbledtitel, sblednachtcol, sbledleuchtcol, sbledeindauer, sbleddescr;
} // namespace upmblinkled

class TPMBlinkLED : public TPMElement {
    Q_OBJECT
public:
    static constexpr int TypeCode = 15;
    enum TBlinkState : int { Idle = 0, Lit = 1, Pause = 2 };
    static constexpr TColor DefaultLightColor = 0x00FF00;
    static constexpr double MinOnTime = 0.1;
    static constexpr double MaxOnTime = 10000;
    // The night colour that a light colour brings with it.
    static TColor NightColorOf(TColor light) { return DimColor(light, 0.1); }

    explicit TPMBlinkLED(QWidget *owner);
    // A new blinking LED on the active sheet.
    static TPMBlinkLED *ElemCreate() { return CreateOnActiveSheet<TPMBlinkLED>(); }

    // Receive threads: a number above 0 during a run asks the GUI thread for
    // a blink, or is remembered while one is under way.
    void SetValue(double x) override;
    void StreamStart() override;
    void StreamStop() override;
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject *sender) override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }
    // GUI thread: starts a blink.
    void DoAction(int param) override;
    // GUI thread: ends the lit time, then the pause.
    void BlinkTimerTick();

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    int BlinkState() const { return FBlinkState.load(); }
    bool Pending() const { return FPending.load(); }
    TColor ShownColor() const;

    void GetNightColor(TColor &c) { c = NightColor; }
    void SetNightColor(TColor &c);
    void GetLightColor(TColor &c) { c = LightColor; }
    // The editor's choice of a light colour also chooses the matching night colour.
    void SetLightColor(TColor &c);
    // Reading and copying keep the night colour that was saved beside it.
    void StoreLightColor(TColor &c);
    void GetOnTime(double &x) { x = OnTime; }
    void SetOnTime(double &x);
    void GetShowDenom(bool &b) { b = ShowDenom; }
    void SetShowDenom(bool &b) { SetShowFlag(ShowDenom, b); }
    void GetShowSource(bool &b) { b = ShowSource; }
    void SetShowSource(bool &b) { SetShowFlag(ShowSource, b); }
    void GetFont(TFont &f);
    void SetFont(TFont &f);

    QLabel *NameLabel = nullptr;
    QTimer *BlinkTimer = nullptr;

private:
    TColor NightColor = NightColorOf(DefaultLightColor);
    TColor LightColor = DefaultLightColor;
    bool ShowSource = false;
    bool ShowDenom = false;
    double OnTime = 0.5;
    // Shared with the receive threads, which read the state and set Pending.
    std::atomic<int> FBlinkState{Idle};
    std::atomic<bool> FPending{false};
};
