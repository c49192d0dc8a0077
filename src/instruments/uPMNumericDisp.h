#pragma once
// `TPMNumericDisp`: shows the value of its formula as a number text with a
// chosen number of decimals and an optional unit, and on its left, when asked,
// the instrument's name and formula. It only displays; it never sends.

#include "uFileLoader.h"
#include "uPMControls.h"

#include <QFont>
#include <string>

class QLabel;

namespace upmnumericdisp {
extern const TResString snumititel, snumidecimal, snumifixeddecim, snumidescr;
} // namespace upmnumericdisp

class TPMNumericDisp : public TPMElement {
    Q_OBJECT
public:
    static constexpr int TypeCode = 2;
    static constexpr int MaxDecimal = 20;

    explicit TPMNumericDisp(QWidget *owner);
    // A new display on the active sheet.
    static TPMNumericDisp *ElemCreate() { return CreateOnActiveSheet<TPMNumericDisp>(); }

    void Refresh() override;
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

    void GetDecimal(int &v) { v = Decimal; }
    void SetDecimal(int &v);
    void GetFixedDecimal(bool &b) { b = FixedDecimal; }
    void SetFixedDecimal(bool &b);
    void GetUnit(std::string &s) { s = UnitText; }
    void SetUnit(std::string &s);
    void GetShowUnit(bool &b) { b = ShowUnit; }
    void SetShowUnit(bool &b);
    void GetShowName(bool &b) { b = ShowName; }
    void SetShowName(bool &b) { SetShowFlag(ShowName, b); }
    void GetShowSource(bool &b) { b = ShowSource; }
    void SetShowSource(bool &b) { SetShowFlag(ShowSource, b); }
    // Both labels share one font.
    void GetFont(TFont &f);
    void SetFont(TFont &f);

    QLabel *ValueLabel = nullptr;
    QLabel *NameLabel = nullptr;

private:
    int Decimal = 2;
    bool FixedDecimal = false;
    std::string UnitText;
    bool ShowName = false;
    bool ShowUnit = false;
    bool ShowSource = false;
};
