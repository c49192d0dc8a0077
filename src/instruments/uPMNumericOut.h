#pragma once
// `TPMNumericOut`: a number field with a send button, optionally with the
// instrument's name and output channel before it and a unit after it; a click
// or Enter sends the typed number as a number frame to the output channel.

#include "uFileLoader.h"
#include "uNumberField.h"
#include "uPMControls.h"

#include <string>

class QLabel;
class QPushButton;

namespace upmnumericout {
extern const TResString snumotitel, snumonatval, snumodescr;
} // namespace upmnumericout

class TPMNumericOut : public TPMAnimElement {
    Q_OBJECT
public:
    static constexpr int TypeCode = 14;

    explicit TPMNumericOut(QWidget *owner);
    // A new number sender on the active sheet.
    static TPMNumericOut *ElemCreate() { return CreateOnActiveSheet<TPMNumericOut>(); }

    void Reset() override;
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject *sender) override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    // Sends the field's text with the settings' separator; a text that is no
    // number is refused like an output that did not compile.
    void SendClick();
    // Whether a typed character may enter the field; Enter sends first.
    bool EditKeyPress(QChar key);

    void GetUnit(std::string &s) { s = UnitText; }
    void SetUnit(std::string &s);
    void GetShowName(bool &b) { b = ShowName; }
    void SetShowName(bool &b) { SetShowFlag(ShowName, b); }
    void GetShowSource(bool &b) { b = ShowSource; }
    void SetShowSource(bool &b) { SetShowFlag(ShowSource, b); }
    void GetShowUnit(bool &b) { b = ShowUnit; }
    void SetShowUnit(bool &b) { SetShowFlag(ShowUnit, b); }
    void GetIntOnly(bool &b) { b = IntOnly; }
    void SetIntOnly(bool &b) { IntOnly = b; }
    void GetFont(TFont &f);
    void SetFont(TFont &f);
    void GetEditText(std::string &s);
    void SetEditText(std::string &s);

    QLabel *UnitLabel = nullptr;
    QLabel *NameLabel = nullptr;
    TNumberField *Edit = nullptr;
    QPushButton *SendButton = nullptr;
    int UnitWidth = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::string UnitText;
    bool ShowName = false;
    bool ShowUnit = false;
    bool ShowSource = false;
    bool IntOnly = false;
};
