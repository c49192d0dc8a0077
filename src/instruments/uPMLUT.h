#pragma once
// `TPMLUT`: the look-up table. Not a display but a function: it reads a table
// file of X and Y values, and the compiler publishes it under its name, so any
// formula can call it with an X value and get the table's Y value, stepwise or
// linearly interpolated.

#include "UCalculate.h"
#include "uFileLoader.h"
#include "uPMControls.h"
#include "uPropertyEditor.h"
#include "uReason.h"

#include <cstdint>
#include <string>
#include <vector>

class QLabel;

namespace upmlut {
extern const TResString slutdenom, slutkeinedatei, slutfehleroeffnen, slutfehlerladen;
extern const TResString slutfehleraufsteigend, slutanforderfuellt, sluttitel, slutfile, slutwerte;
extern const TResString slutzwischenwert, slutinterpolier, slutonrun, sluthide, slutdescr, sluttabelle;
extern const TResString slutnamezeichen, slutnamelang, slutnamefunktion, slutnamedoppelt;
} // namespace upmlut

class TPMLUT : public TPMElement, public TLUTSource {
    Q_OBJECT
public:
    // A table file larger than this is refused unread.
    static constexpr std::int64_t MaxFileBytes = 4 * 1024 * 1024;

    explicit TPMLUT(QWidget *owner);
    // A new table on the active sheet.
    static TPMLUT *ElemCreate() { return CreateOnActiveSheet<TPMLUT>(); }

    void UpdateCaption() override;
    // Why the file failed is said anew.
    void UpdateLanguage() override { UpdateCaption(); }
    void PanelResize(QObject *sender) override;
    void ShowCompileState() override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }

    // The compiler, before publishing: read, check and index the table.
    bool PrepareLUT() override;
    TDynaFunctionDefins &DynaDef() override { return FDynaDef; }
    std::string NameFaultText(const TLUTCallName &call) const override;

    bool LoadLutFile();
    bool CheckAscending();
    void BuildIndex();
    // The function's value at x; receive threads, under the receive lock.
    double LookUp(double x) const;
    // The index of the table point at or below x, clamped to the table's ends.
    int SegmentIndex(double x) const;
    // The partner point of c for interpolating at x.
    int FastIndex(int c, double x) const;

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    // The value viewer's caption: loads and checks the file again; with a
    // usable file, why the last compile found no formula could call it.
    void ReloadForView(std::string &s);
    void GetXValues(TDoubleArray &a) { a = XValues; }
    void GetYValues(TDoubleArray &a) { a = YValues; }
    void GetFileName(std::string &s) { s = FileName; }
    void SetFileName(std::string &s);
    void GetShowDenom(bool &b) { b = ShowDenom; }
    void SetShowDenom(bool &b) { SetShowFlag(ShowDenom, b); }
    void GetInterpolate(bool &b) { b = Interpolate; }
    void SetInterpolate(bool &b) { Interpolate = b; }
    void GetHideInRun(bool &b) { b = HideInRun; }
    void SetHideInRun(bool &b) { HideInRun = b; }

    bool LUTLoaded = false;
    QLabel *NameLabel = nullptr;
    QLabel *FileLabel = nullptr;
    QLabel *Icon = nullptr;
    bool ShowDenom = true;
    // The table as last loaded, in file order; what the value viewer shows.
    std::vector<double> XValues, YValues;
    std::string FileName;
    // What the last load or check came to; why the file failed, while it did.
    TReason ErrorText;
    bool Interpolate = false;

    // The index of the published table, written only while compiling.
    int PointCount = 0;
    double XMin = 0, XMax = 0, GridStep = 0;
    std::vector<int> IndexGrid;

private:
    // The file's name in the error colour while the file cannot be used, and
    // ErrorText in its tooltip.
    void ShowFileFailed(bool failed);
    bool FileFailed = false;

    // The points the function reads. They are copied from the loaded table
    // when it is indexed, so the value viewer reloading the file never
    // changes what a running formula reads.
    std::vector<double> LookX, LookY;
    TDynaFunctionDefins FDynaDef;
};
