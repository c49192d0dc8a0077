#pragma once
// `TPMTrayIcon`: an icon in the desktop's notification area. While a run is
// connected it shows one of up to ten pictures chosen by its formula's value,
// otherwise an offline picture. A left click on it sends the number 1 to its
// output channel or, in tray mode, brings the hidden main window back.

#include "uFileLoader.h"
#include "uPMControls.h"
#include "uReason.h"

#include <QImage>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <string>

class QLabel;

namespace upmtrayicon {
extern const TResString straydenom, straytitel, strayausgangklick, straytraymodus, strayofflineiconfile;
extern const TResString strayiconqty, strayiconfile, straydescr, strayclose;
} // namespace upmtrayicon

// The instrument's icon in the notification area. A seam, so that what the
// tray shows and the clicks on it can be tested without a desktop.
class TTrayIconHandle {
public:
    virtual ~TTrayIconHandle() = default;
    virtual void SetPicture(const QImage &picture) = 0;
    // Called by the handle: a left click on the icon, the close item of its menu.
    std::function<void()> OnClick, OnClose;
};

// What the tray icon asks of the main window; the shell fills it at start-up.
struct TTrayWindowHooks {
    std::function<bool()> InTrayMode;
    // The window leaves the task bar (and hides when minimised), or comes back.
    std::function<void()> TrayModeOn, TrayModeOff;
    std::function<void()> RestoreFromTray;
    // Closes the main window, which ends the program, also when it is hidden.
    std::function<void()> CloseWindow;
};

class TPMTrayIcon : public TPMAnimElement {
    Q_OBJECT
public:
    static constexpr int TypeCode = 22;
    static constexpr int MaxIcons = 10;

    explicit TPMTrayIcon(QWidget *owner);
    ~TPMTrayIcon() override;
    // A new tray icon on the active sheet.
    static TPMTrayIcon *ElemCreate() { return CreateOnActiveSheet<TPMTrayIcon>(); }

    // The picture the value shows, then the icon choice.
    void Refresh() override;
    void StreamStart() override;
    void StreamStop() override;
    void UpdateCaption() override;
    void SourceChanged() override;
    void PanelResize(QObject *sender) override;
    void ShowCompileState() override;
    // Why a picture is crossed out is said anew.
    void UpdateLanguage() override { ShowFailedPictures(); }
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;
    static TTrayWindowHooks MainWindow;
    // Makes each new tray icon's handle; the default puts a QSystemTrayIcon
    // into the notification area.
    static std::function<std::unique_ptr<TTrayIconHandle>()> CreateHandle;
    // The built-in pictures shown while connected and while not.
    static const QImage &DefaultPicture(bool online);

    // The index among Count pictures that Value chooses: rounded up with the
    // tolerance, negative values choosing 0, large ones the last.
    static int IconIndex(double value, int count);
    // Shows picture Index while connected, the offline picture otherwise.
    void ShowTrayIcon(int index);
    // A left click on the icon in the notification area.
    void TrayClick();
    // Sends "#<out>F1;" and shows the outcome.
    void Click();
    void LoadPicture(int index);
    void LoadOfflinePicture();

    int CurrentIndex() const { return FCurrentIndex; }
    TTrayIconHandle *Handle() const { return FHandle.get(); }
    TPMElement *OutElement = nullptr;

    void GetShowDenom(bool &b) { b = ShowDenom; }
    void SetShowDenom(bool &b) { SetShowFlag(ShowDenom, b); }
    void GetShowSource(bool &b) { b = ShowSource; }
    void SetShowSource(bool &b);
    void GetOutSource(std::string &s);
    void SetOutSource(std::string &s);
    void GetTrayMode(bool &b);
    void SetTrayMode(bool &b);
    void GetOfflineIconFile(std::string &s) { s = OfflineIconFile; }
    void SetOfflineIconFile(std::string &s);
    void GetIconQty(int &v);
    void SetIconQty(int &v);
    // Picture file i of the save set.
    void GetIconFile(int i, std::string &s);
    void SetIconFile(int i, std::string &s);
    // The same for the listing's row shown at the moment.
    void GetRowIconFile(std::string &s);
    void SetRowIconFile(std::string &s);

    QLabel *NameLabel = nullptr;
    QLabel *SourceLabel = nullptr;
    QLabel *Image = nullptr;

private:
    // Shows the output row outside tray mode and the picture rows in use.
    void ShowRows();
    // The sheet's icon is crossed out while a picture in use could not be shown.
    void ShowFailedPictures();

    // Cleared when the listing frees its rows.
    static QPointer<QWidget> OutRow;
    static std::array<QPointer<QWidget>, MaxIcons> IconRows;

    std::unique_ptr<TTrayIconHandle> FHandle;
    QImage OfflineIcon;
    std::string OfflineIconFile;
    std::array<QImage, MaxIcons> Icons;
    std::array<std::string, MaxIcons> IconFiles;
    // The file and why its picture could not be shown; empty when it was.
    TReason OfflineFailure;
    std::array<TReason, MaxIcons> IconFailures;
    int FCurrentIndex = 0;
    int IconQty = 1;
    bool ShowSource = true;
    bool ShowDenom = true;
    bool TrayMode = false;
};
