#pragma once
// `TPMPicture`: shows one of up to ten pictures, chosen by the value of its
// formula rounded up; the value 0 hides it in run mode. Five view modes decide
// how the picture fills the instrument and whether its size follows the picture.

#include "uFileLoader.h"
#include "uPMControls.h"

#include <QPointer>
#include <array>
#include <string>

class QLabel;
class TEEEIntPaar;
class TImage;

namespace upmpicture {
extern const TResString spictitel, spicmodus, spicmfit, spicmstretch, spicmfixedwidth, spicmfixedheight;
extern const TResString spicmorigsize, spicpicqty, spicfile, spicinitval, spicdescr;
} // namespace upmpicture

class TPMPicture : public TPMElement {
    Q_OBJECT
public:
    static constexpr int TypeCode = 11;
    static constexpr int MaxPictures = 10;
    enum TViewMode : int { ModeFit = 0, ModeStretch = 1, ModeFixWidth = 2, ModeFixHeight = 3, ModeOrig = 4 };

    explicit TPMPicture(QWidget *owner);
    // A new picture instrument on the active sheet.
    static TPMPicture *ElemCreate() { return CreateOnActiveSheet<TPMPicture>(); }

    // GUI thread: the picture the stored value chooses, or hidden for 0.
    void Refresh() override;
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject *sender) override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }
    // The chosen picture shows at once.
    void SetInitVal(double &x) override;
    // Why the picture is crossed out is said anew.
    void UpdateLanguage() override { ShowFailure(); }

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    // Picture i of 1..10 from its file; empty when the file cannot be read.
    void LoadPicture(int i);
    void LayoutImage(int i);
    // Resizes the instrument as the view mode asks for the current picture.
    void ApplyViewMode();
    void SelectPicture(int i);
    void HideByValue();
    void ShowByValue(int i);
    // The size row's edits as the view mode allows them.
    void ShowSizeRows();

    void GetViewMode(int &v);
    void SetViewMode(int &v);
    void GetPicQty(int &v);
    void SetPicQty(int &v);
    // File of picture i of 1..10; other indices are ignored.
    void GetPicFile(int i, std::string &s);
    void SetPicFile(int i, std::string &s);
    void GetShowDenom(bool &b) { b = ShowDenom; }
    void SetShowDenom(bool &b) { SetShowFlag(ShowDenom, b); }
    void GetShowSource(bool &b) { b = ShowSource; }
    void SetShowSource(bool &b) { SetShowFlag(ShowSource, b); }
    void GetFont(TFont &f);
    void SetFont(TFont &f);

    QLabel *NameLabel = nullptr;
    QWidget *ImagePanel = nullptr;
    std::array<TImage *, MaxPictures + 1> Images{}; // 1..10
    int CurrentIndex = 1;

private:
    // Shows the file rows and enables the file keys of the pictures in use.
    void ShowFileEntries();
    // The picture shown, crossed out, says why where the pointer rests on it.
    void ShowFailure();

    // Cleared when the listing frees its rows.
    static std::array<QPointer<QWidget>, MaxPictures + 1> FileRows;
    static QPointer<TEEEIntPaar> SizeRow;

    std::array<std::string, MaxPictures + 1> PicFiles; // 1..10
    int PicQty = 1;
    int ViewMode = ModeFixWidth;
    bool ShowSource = false;
    bool ShowDenom = false;
};
