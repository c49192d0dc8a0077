#pragma once
// `TPMMultiLED`: shows the value of its formula in binary on a row of 2 to 32
// LEDs (bit 0 rightmost), with an optional caption line of name, formula and
// number above. Values are shown through deferred actions on the GUI thread.
// It only displays; it never sends. `TLEDBar` is the painted row.

#include "uFileLoader.h"
#include "uPMControls.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <string>

class QLabel;

namespace upmmultiled {
extern const TResString smledtitel, smlednumval, smledanzahl, smlednachtcol, smledleuchtcol, smleddescr;
} // namespace upmmultiled

// A row of LEDs painted through an off-screen picture; LED i shows bit i of
// the value, counted from the right.
class TLEDBar : public QWidget {
    Q_OBJECT
public:
    explicit TLEDBar(QWidget *parent);

    void SetValue(std::int64_t v);
    std::int64_t Value() const { return LEDValue; }
    // Draws the row into Buffer at the control's size, or only the part PART
    // of it, Buffer's offset being PART's top left.
    void PaintBuffer();
    void PaintBuffer(const QRect &part);

    TColor SepColor = 0xC0C0C0;
    TColor OnColor = 0xFFFFFF;
    TColor OffColor = 0x808080;
    int Bits = 8;
    QImage Buffer;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::int64_t LEDValue = 0;
};

class TPMMultiLED : public TPMElement {
    Q_OBJECT
public:
    static constexpr int TypeCode = 17;
    static constexpr int MinBits = 2;
    static constexpr int MaxBits = 32;
    static constexpr TColor DefaultOnColor = 0x11BCEE;
    // The LEDs keep at least this height; the caption line gives way before.
    static constexpr int MinLEDHeight = 8;
    // The night colour that a light colour brings with it.
    static TColor OffColorOf(TColor on) { return DimColor(on, 0.4); }

    explicit TPMMultiLED(QWidget *owner);
    // A new LED row on the active sheet.
    static TPMMultiLED *ElemCreate() { return CreateOnActiveSheet<TPMMultiLED>(); }

    // Any thread: stores the value and asks the GUI thread to show it.
    void SetValue(double x) override;
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject *sender) override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }
    // GUI thread: shows the stored value on the row.
    void DoAction(int param) override;
    void SetFrameColor(TColor &c) override;

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    // The bits a value lights: rounded to the nearest integer (ties to even),
    // negative values and values that are no number light none, larger ones
    // their low 32 bits.
    static std::uint32_t ShownBits(double v);

    void GetBits(int &v) { v = LEDBar->Bits; }
    void SetBits(int &v);
    void GetOnColor(TColor &c) { c = LEDBar->OnColor; }
    void SetOnColor(TColor &c);
    void GetOffColor(TColor &c) { c = LEDBar->OffColor; }
    void SetOffColor(TColor &c);
    void GetShowDenom(bool &b) { b = ShowDenom; }
    void SetShowDenom(bool &b);
    void GetShowSource(bool &b) { b = ShowSource; }
    void SetShowSource(bool &b);
    void GetShowValue(bool &b) { b = ShowValue; }
    void SetShowValue(bool &b);
    void GetFont(TFont &f);
    void SetFont(TFont &f);

    QLabel *NameLabel = nullptr;
    QLabel *ValueLabel = nullptr;
    TLEDBar *LEDBar = nullptr;

private:
    bool ShowsLine() const { return ShowDenom || ShowSource || ShowValue; }
    // The caption line comes and goes with the show flags; the height follows.
    void ShowLineChanged(bool hadLine);
    // The name and the number on the caption line, the number never cut;
    // returns the line's whole text.
    QString PlaceLine();

    bool ShowSource = false;
    bool ShowDenom = false;
    bool ShowValue = false;
};
