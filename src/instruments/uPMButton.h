#pragma once
// `TPMButton`: a push button that sends a frame to its output channel when the
// user presses it: the number 1 on a click, 1 on press and 0 on release, a
// fixed text or a fixed number, and shows the send animation after each try.

#include "uFileLoader.h"
#include "uPMControls.h"

#include <QFont>
#include <QPointer>
#include <string>

class QPushButton;

namespace upmbutton {
extern const TResString sbuttitel, sbutstandard, sbutonoff, sbutfreitext, sbutfreizahl;
extern const TResString sbutausgabetext, sbutausgabewert, sbutdescr;
} // namespace upmbutton

// The push button's caption: name, one blank, "=>" and output as chosen.
QString ButtonCaption(const std::string &denom, const std::string &source, bool showDenom, bool showSource);
// What a click sends in a push button's mode; empty in a mode that sends nothing on a click.
std::string ClickPayload(int mode, const std::string &freeText, double freeNumber);

// The free-text and free-number rows and keys of a class with sending modes:
// only the one its mode uses is shown and written.
struct TModeEntries {
    QPointer<QWidget> TextRow, NumberRow; // cleared when the listing frees its rows
    TFLEintrag *TextEntry = nullptr;
    TFLEintrag *NumberEntry = nullptr;
    void Show(bool text, bool number);
    // The two rows, added to the listing being built and hidden until a mode shows one.
    void AddRows(const QString &textCaption, const QString &numberCaption);
    // The two keys, disabled until a mode enables one.
    template <class C>
    void AddKeys(TFLBuilder<TPMElement, C> &b)
    {
        TextEntry = &b.String("freeText", &C::GetFreeText, &C::SetFreeText);
        NumberEntry = &b.Real("freeNumber", &C::GetFreeNumber, &C::SetFreeNumber);
        TextEntry->Enabled = NumberEntry->Enabled = false;
    }
};

// The sending mode of the push button, the bitmap button and the bitmap
// switch, with the free text and the free number that two of the modes send.
class TSendModes {
public:
    // Shows the current mode's value row and enables its save-set key.
    void ShowModeEntries();

    void GetMode(int &v);
    void SetMode(int &v);
    void GetFreeText(std::string &s) { s = FreeText; }
    void SetFreeText(std::string &s) { FreeText = CutToEditLength(s, MaxSendTextLength); }
    void GetFreeNumber(double &x) { x = FreeNumber; }
    void SetFreeNumber(double &x) { FreeNumber = x; }

protected:
    // Entries are the class's rows and keys; textMode and numberMode the
    // modes that send the free text and the free number.
    TSendModes(TModeEntries &entries, int textMode, int numberMode)
        : Entries(entries), TextMode(textMode), NumberMode(numberMode)
    {
    }

    int Mode = 0;
    std::string FreeText;
    double FreeNumber = 0;

private:
    TModeEntries &Entries;
    const int TextMode;
    const int NumberMode;
};

class TPMButton : public TPMAnimElement, public TSendModes {
    Q_OBJECT
public:
    static constexpr int TypeCode = 8;
    enum TMode : int { ModeStandard = 0, ModeDoubleNotify = 1, ModeFreeText = 2, ModeFreeNumber = 3 };

    explicit TPMButton(QWidget *owner);
    // A new button on the active sheet.
    static TPMButton *ElemCreate() { return CreateOnActiveSheet<TPMButton>(); }

    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject *sender) override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    // Builds "#" + output channel + payload + ";" and queues it, or shows why not.
    void Send(const std::string &payload);
    void B1MouseClick();
    void B1MouseDown();
    void B1MouseUp();

    void GetShowDenom(bool &b) { b = ShowDenom; }
    void SetShowDenom(bool &b) { SetShowFlag(ShowDenom, b); }
    void GetShowSource(bool &b) { b = ShowSource; }
    void SetShowSource(bool &b) { SetShowFlag(ShowSource, b); }
    void GetFont(TFont &f);
    void SetFont(TFont &f);

    QPushButton *Button = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The rows and keys that only one mode uses.
    static TModeEntries ModeEntries;

    bool ShowSource = false;
    bool ShowDenom = true;
};
