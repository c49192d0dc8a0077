#pragma once
// `TPMInOut`: the value forwarder. It computes each incoming value with its
// input formula and sends the result at once to its output channel, so that a
// device can trigger calculations on the panel or values pass from one port
// to another. It sends on the thread that delivered the value.

#include "uFileLoader.h"
#include "uPMControls.h"

#include <QPointer>
#include <string>

class QLabel;
class TEEEIntPaar;

namespace upminout {
extern const TResString siotitel, siodenom, sioonrun, siohide, siodescr;
} // namespace upminout

class TPMInOut : public TPMElement {
    Q_OBJECT
public:
    explicit TPMInOut(QWidget *owner);
    // A new forwarder on the active sheet.
    static TPMInOut *ElemCreate() { return CreateOnActiveSheet<TPMInOut>(); }

    // Receive threads, under the hub's receive lock (or the GUI thread for
    // the simulation): store the value and forward it.
    void SetValue(double x) override;
    void SetStrValue(const std::string &s) override;
    // The value reset and run start and stop do nothing here.
    void Reset() override {}
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject *sender) override;
    void ShowCompileState() override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    void GetShowDenom(bool &b) { b = ShowDenom; }
    void SetShowDenom(bool &b);
    void GetOutSource(std::string &s);
    void SetOutSource(std::string &s);
    void GetHideInRun(bool &b) { b = HideInRun; }
    void SetHideInRun(bool &b) { HideInRun = b; }
    void GetShowAnim(bool &b) { b = ShowAnim; }
    void SetShowAnim(bool &b) { ShowAnim = b; }

    QLabel *NameLabel = nullptr;
    QLabel *InLabel = nullptr;
    QLabel *OutLabel = nullptr;
    // The output: its formula names the output channel, which the compile
    // turns into its OutChannel.
    TPMElement *OutElem = nullptr;
    QLabel *IconImage = nullptr;

private:
    // The listing's size row, whose height follows the name line.
    static QPointer<TEEEIntPaar> SizeRow; // cleared when the listing frees its rows

    bool ShowDenom = true;
    bool ShowAnim = false;
};
