#pragma once
// `TPMled`: a single LED whose colour the value of its formula chooses: the
// night colour for 0, one of up to ten light colours above, with an optional
// caption of name and formula. It only displays; it never sends.

#include "uFileLoader.h"
#include "uPMControls.h"

#include <QPointer>
#include <array>
#include <string>

class QLabel;

namespace upmled {
extern const TResString sledtitel, sledcolqty, slednachtcol, sledleuchtcol, sleddescr;
} // namespace upmled

// The caption that the LEDs put over themselves: name, "=" and formula, as chosen.
QString LedCaption(const std::string &denom, const std::string &source, bool showDenom, bool showSource);

// A caption label over a LED: centred, grey, the name and formula as typed.
QLabel *CreateLedLabel(QWidget *parent);

class TPMled : public TPMElement {
    Q_OBJECT
public:
    static constexpr int TypeCode = 9;
    static constexpr int MaxColors = 10;
    using TColors = std::array<TColor, MaxColors + 1>;
    static const TColors DefaultColors;

    explicit TPMled(QWidget *owner);
    // A new LED on the active sheet.
    static TPMled *ElemCreate() { return CreateOnActiveSheet<TPMled>(); }

    // GUI thread: the colour that the stored value chooses.
    void Refresh() override;
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject *sender) override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    // The colour shown for a value: LedColors[ValueIndex(v, ColorQty)].
    TColor ColorOf(double v) const;
    TColor ShownColor() const;

    void GetColorQty(int &v);
    void SetColorQty(int &v);
    void GetNightColor(TColor &c) { GetLedColor(0, c); }
    void SetNightColor(TColor &c) { SetLedColor(0, c); }
    // Colour i of 0..10; out-of-range indices are ignored.
    void GetLedColor(int i, TColor &c);
    void SetLedColor(int i, TColor &c);
    void GetShowDenom(bool &b) { b = ShowDenom; }
    void SetShowDenom(bool &b) { SetShowFlag(ShowDenom, b); }
    void GetShowSource(bool &b) { b = ShowSource; }
    void SetShowSource(bool &b) { SetShowFlag(ShowSource, b); }
    void GetFont(TFont &f);
    void SetFont(TFont &f);

    QLabel *NameLabel = nullptr;

private:
    // Shows the rows and enables the keys of the light colours in use.
    void ShowColorEntries();

    // The rows of light colours 1..10; cleared when the listing frees its rows.
    static std::array<QPointer<QWidget>, MaxColors + 1> ColorRows;

    TColors LedColors = DefaultColors;
    int ColorQty = 1;
    bool ShowSource = false;
    bool ShowDenom = false;
};
