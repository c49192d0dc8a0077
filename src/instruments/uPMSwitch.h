#pragma once
// `TPMSwitch`: a bar of 1 to 10 switches in a row or a column; each press sends
// a number frame: the selected index (XOR), the index and its new state
// (switch bar) or the sum of 2^index over the pressed switches (DIP switch).

#include "uFileLoader.h"
#include "uPMControls.h"

#include <QPointer>
#include <array>
#include <string>

class QLabel;
class TSwitch;

namespace upmswitch {
extern const TResString sswititel, sswixor, sswiswibar, sswidip, sswiquanty, sswibeschr, sswidescr;
// The captions of a new bar's two switches, in the language in force when it is made.
extern const TResString sswiaus, sswiein;
} // namespace upmswitch

class TPMSwitch : public TPMAnimElement {
    Q_OBJECT
public:
    static constexpr int TypeCode = 7;
    static constexpr int MaxSwitches = 10;
    enum TMode : int { ModeXor = 0, ModeSwitchBar = 1, ModeDip = 2 };

    explicit TPMSwitch(QWidget *owner);
    // A new switch bar on the active sheet.
    static TPMSwitch *ElemCreate() { return CreateOnActiveSheet<TPMSwitch>(); }

    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject *sender) override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    // A press of switch sender: changes the states and sends what the mode says.
    void ButtonClick(TSwitch *sender);

    void GetSwitchQty(int &v);
    void SetSwitchQty(int &v);
    // Caption of switch i; the rows use the editor's current index.
    void GetCaptionAt(int i, std::string &s);
    void SetCaptionAt(int i, std::string &s);
    void GetCaption(std::string &s);
    void SetCaption(std::string &s);
    void GetIsVert(int &v) { v = IsVert ? 1 : 0; }
    void SetIsVert(int &v);
    void GetMode(int &v) { v = Mode; }
    void SetMode(int &v) { Mode = v; }
    void GetFont(TFont &f);
    void SetFont(TFont &f);
    void GetShowDenom(bool &b) { b = ShowDenom; }
    void SetShowDenom(bool &b) { SetShowFlag(ShowDenom, b); }
    void GetShowSource(bool &b) { b = ShowSource; }
    void SetShowSource(bool &b) { SetShowFlag(ShowSource, b); }

    std::array<TSwitch *, MaxSwitches> Switches{};
    QLabel *NameLabel = nullptr;
    int LabelHeight = 0;
    int Selected = 0;

private:
    // Shows the caption rows and enables the caption keys of the switches in use.
    void ApplyCount();
    std::string Payload(int i, TSwitch *sender);

    // Cleared when the listing frees its rows.
    static std::array<QPointer<QWidget>, MaxSwitches> CaptionRows;

    int SwitchQty = 2;
    bool IsVert = false;
    int Mode = ModeXor;
    bool ShowSource = false;
    bool ShowDenom = false;
};
