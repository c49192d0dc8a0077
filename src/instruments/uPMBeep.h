#pragma once
// `TPMBeep`: the tone generator. While a run is connected it sounds a tone of
// its frequency when its formula's value is above 0: continuously, as an
// intermittent tone, or as one pulse of set length per value. Tone
// generators share the one tone output through `TSoundManager`: the one
// started last is heard, and when it stops the one below sounds again.

#include "uFileLoader.h"
#include "uPMControls.h"

#include <QPointer>
#include <array>
#include <atomic>
#include <string>

class QLabel;
class QTimer;
class TEEEIntPaar;

namespace upmbeep {
extern const TResString sbeepdenom, sbeeptitel, sbeepdauerton, sbeepintervton, sbeepimpulston, sbeepeindauer;
extern const TResString sbeepfreq, sbeeponrun, sbeephide, sbeepanim, sbeepdescr;
} // namespace upmbeep

class TPMBeep;

// The tone generators that sound now, the one heard on top. GUI thread only.
class TSoundManager {
public:
    static constexpr int MaxSlots = 20;

    // Sounds b's frequency and puts b on top; a generator that already
    // sounds stays where it is. On a full stack b replaces the top entry.
    void StartSound(TPMBeep *b);
    // Takes b off the stack; when it was on top, the one below sounds again.
    void StopSound(TPMBeep *b);
    int SlotCount() const { return FSlotCount; }
    // The stack entry at Index, 1 the bottom; null outside 1..SlotCount.
    TPMBeep *Slot(int index) const;

private:
    void Push(TPMBeep *b);
    void Remove(int index);
    // The index of b, searched from the top; 0 when it is not there.
    int IndexOf(const TPMBeep *b) const;

    std::array<TPMBeep *, MaxSlots + 1> FSlots{}; // 1..MaxSlots used
    int FSlotCount = 0;
};

TSoundManager &SoundManager();

class TPMBeep : public TPMElement {
    Q_OBJECT
public:
    static constexpr int TypeCode = 16;
    enum TToneState : int { Idle = 0, Sounding = 1, Pause = 2 };
    enum TToneMode : int { ModeContinuous = 0, ModePulsed = 1, ModeImpulse = 2 };
    static constexpr int MinFrequency = 120;
    static constexpr int MaxFrequency = 15000;
    static constexpr double MinOnTime = 0.1;
    static constexpr double MaxOnTime = 10000;
    static constexpr TColor QuietColor = 0xC0C0C0;
    static constexpr TColor SoundingColor = 0xFFFFFF;

    explicit TPMBeep(QWidget *owner);
    ~TPMBeep() override;
    // A new tone generator on the active sheet.
    static TPMBeep *ElemCreate() { return CreateOnActiveSheet<TPMBeep>(); }

    // Receive threads: during a run a value asks the GUI thread to act on
    // the latest value; a value during an impulse asks for one more.
    void SetValue(double x) override;
    void StreamStart() override;
    void StreamStop() override;
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject *sender) override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }
    // GUI thread: a value above 0 starts a tone, any other value (no number
    // included) ends it.
    void DoAction(int param) override;
    // GUI thread: ends a tone or a pause of the pulsed and impulse modes.
    void ToneTimerTick();

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    int ToneState() const { return FToneState.load(); }
    bool Pending() const { return FPending.load(); }
    int Frequency() const { return FFrequency; }

    void GetShowDenom(bool &b) { b = ShowDenom; }
    void SetShowDenom(bool &b);
    void GetMode(int &v);
    void SetMode(int &v);
    void GetOnTime(double &x) { x = OnTime; }
    void SetOnTime(double &x);
    void GetFrequency(int &v) { v = FFrequency; }
    void SetFrequency(int &v);
    void GetHideInRun(bool &b) { b = HideInRun; }
    void SetHideInRun(bool &b) { HideInRun = b; }
    void GetFlashFrame(bool &b) { b = FlashFrame; }
    void SetFlashFrame(bool &b) { FlashFrame = b; }

    QLabel *NameLabel = nullptr;
    QLabel *SourceLabel = nullptr;
    QLabel *ToneIcon = nullptr;
    QTimer *ToneTimer = nullptr;

private:
    void ShowFrame(TColor c);
    // Shows the on-time row only in the modes that use it.
    void ShowModeRows();

    // Cleared when the listing frees its rows.
    static QPointer<QWidget> OnTimeRow;
    static QPointer<TEEEIntPaar> SizeRow;

    bool ShowDenom = true;
    bool FlashFrame = true;
    double OnTime = 0.5;
    int FFrequency = 500;
    int ToneMode = ModeContinuous;
    // Shared with the receive threads, which read the state and set Pending.
    std::atomic<int> FToneState{Idle};
    std::atomic<bool> FPending{false};
};
