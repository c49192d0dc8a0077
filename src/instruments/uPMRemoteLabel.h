#pragma once
// `TPMRemoteLabel`: shows the text that arrives on one channel ("#5SEins;"
// shows Eins), wrapped within the instrument, a text longer than fits elided and
// whole as the tooltip; numbers on the channel change nothing. It only displays;
// it never sends.

#include "uFileLoader.h"
#include "uPMControls.h"

#include <string>

class QLabel;

namespace upmremotelabel {
extern const TResString srlbltitel, srlbldescr;
// Shown by a new label until a text arrives, in the language in force when it is made.
extern const TResString srlblleer;
} // namespace upmremotelabel

class TPMRemoteLabel : public TPMElement {
    Q_OBJECT
public:
    static constexpr int TypeCode = 5;

    explicit TPMRemoteLabel(QWidget *owner);
    // A new label on the active sheet.
    static TPMRemoteLabel *ElemCreate() { return CreateOnActiveSheet<TPMRemoteLabel>(); }

    // GUI thread: shows the last text stored.
    void Refresh() override;
    // The value reset shows the initial text again.
    void Reset() override;
    void PanelResize(QObject *) override { LayoutLabel(); }
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    void LayoutLabel();
    void GetInitText(std::string &s) { s = InitText; }
    // Shows the text at once; the stored text stays until a text or the reset.
    void SetInitText(std::string &s);
    void GetFont(TFont &f);
    void SetFont(TFont &f);

    QLabel *TextLabel = nullptr;

private:
    void ShowText(const std::string &text);
    void FitText();

    std::string InitText;
};
