/*
 * Turns a two-column text file into a function that formulas call by the element's name. A compile
 * runs PrepareLUT, which reads the file into XValues and YValues and checks that X rises. It then
 * copies the points into LookX and LookY and builds a coarse grid over them. LookUp is bound into
 * FDynaDef and answers calls from that copy through SegmentIndex and FastIndex. The value viewer
 * and SetFileName read or open the file again without touching the indexed copy, while ErrorText
 * carries the last outcome into the tooltip and the viewer's caption.
 */
#include "uPMLUT.h"

#include "uConvert.h"
#include "uEditMode.h"
#include "uProjectFiles.h"
#include "uShape.h"
#include "uTrace.h"

#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sstream>

namespace upmlut {
const TResString slutdenom("upmlut.slutdenom", "LUT");
const TResString slutkeinedatei("upmlut.slutkeinedatei", "Keine Datei angegeben!");
const TResString slutfehleroeffnen("upmlut.slutfehleroeffnen", "Fehler beim Öffnen der Datei.");
const TResString slutfehlerladen("upmlut.slutfehlerladen", "Fehler beim Laden der Datei");
const TResString slutfehleraufsteigend("upmlut.slutfehleraufsteigend",
                                       "Fehler: Indexwerte müssen aufsteigend sein.");
const TResString slutanforderfuellt("upmlut.slutanforderfuellt", "Anforderungen erfüllt.");
const TResString sluttitel("upmlut.sluttitel", "Lookup-Tabelle");
const TResString slutfile("upmlut.slutfile", "Tabellendatei");
const TResString slutwerte("upmlut.slutwerte", "Tabellenwerte");
const TResString slutzwischenwert("upmlut.slutzwischenwert", "Zwischenwerte");
const TResString slutinterpolier("upmlut.slutinterpolier", "linear interpolieren");
const TResString slutonrun("upmlut.slutonrun", "Beim Ausführen");
const TResString sluthide("upmlut.sluthide", "ausblenden");
const TResString sluttabelle("upmlut.sluttabelle", "Wertetabelle");
// NameFaultText fills the placeholders: slutnamelang takes MaxFunctionNameLength as %1, and
// slutnamefunktion takes the name of the function that shadows the table.
const TResString slutnamezeichen("upmlut.slutnamezeichen",
    "Fehler: Der Name darf nur A-Z, a-z, 0-9 und _ enthalten und nicht mit einer Ziffer beginnen.");
const TResString slutnamelang("upmlut.slutnamelang", "Fehler: Der Name darf höchstens %1 Zeichen lang sein.");
const TResString slutnamefunktion("upmlut.slutnamefunktion",
    "Fehler: Der Name beginnt mit der Funktion \"%1\", die an seiner Stelle aufgerufen wird.");
const TResString slutnamedoppelt("upmlut.slutnamedoppelt", "Fehler: Mehrere Tabellen tragen diesen Namen.");
const TResString slutdescr("upmlut.slutdescr",
    "Lookup-Tabelle. Die verwendete Tabelle wird über ihren Dateinamen und Pfad angegeben. Die Tabelle "
    "muss zwei Spalten beinhalten, welche über ein Leerzeichen oder TAB getrennt sind. Die X-Werte stehen "
    "in der ersten Spalte und müssen aufsteigend sortiert sein. Die Lookup-Tabelle stellt selbst kein "
    "Recheninstrument dar, sondern kann über ihren Namen, welcher als Funktion verfügbar gemacht wird, aus "
    "einem beliebigen Instrument heraus aufgerufen werden. Als Funktionsargument wird der X-Wert übergeben, "
    "das Funktionsergebnis ist dann der entsprechende Y-Wert. Ist die Option \"Zwischenwerte linear "
    "interpolieren\" deaktiviert, so werden die X-Werte auf den nächst kleineren vorhandenen Tabellenwert "
    "abgerundet.");
} // namespace upmlut

namespace {

// NodeTolerance matches a grid position to a table point in BuildIndex and nudges the grid cell in
// SegmentIndex. PointTolerance decides when x counts as lying on a table point or at one of the
// table's ends.
constexpr double NodeTolerance = 0.000001;
constexpr double PointTolerance = 0.00000001;
// Background of the name row in the property listing.
constexpr TColor LUTRowColor = 0xA5F5FA;

// One table line: "X" + a blank or TAB + "Y"; false when it is none.
bool ParseLutLine(const std::string &line, double &x, double &y)
{
    // Only the first blank or TAB splits the line, and everything after it goes to the Y
    // conversion. Example: "1.5\t20" gives x 1.5 and y 20.
    const std::size_t gap = line.find_first_of(" \t");
    if (gap == std::string::npos)
        return false;
    bool okX = false, okY = false;
    x = StrToRealCheck(std::string_view(line).substr(0, gap), okX);
    y = StrToRealCheck(std::string_view(line).substr(gap + 1), okY);
    return okX && okY;
}

// Opens the table file for reading, or says why it cannot be read: a file
// that does not open with the system's words under it. A file beyond
// MaxFileBytes is no table.
TReason OpenTable(QFile &file)
{
    // errno is read right after the failed open, so the system's reason becomes the second line
    // under the open error.
    if (!TProjectFiles::OpenFile(file, TFileOpen::Read))
        return TReason::Lines({TReason(upmlut::slutfehleroeffnen), TProjectFiles::OpenFailure(errno)});
    // The size is checked before anything is read, so an oversized file fails with the load error
    // and is never read.
    if (file.size() > TPMLUT::MaxFileBytes)
        return TReason(upmlut::slutfehlerladen);
    return TReason();
}

// The file's text, or why there is none. It is never read beyond
// MaxFileBytes, even when it grows while it is read.
TReason ReadTableText(const std::string &path, std::string &data)
{
    QFile file(QString::fromStdString(path));
    if (TReason error = OpenTable(file); !error.IsEmpty())
        return error;
    // Asking for one byte more than the limit is what catches a file that grew past it after
    // OpenTable's size check. Such a read returns more than MaxFileBytes and is refused.
    const QByteArray text = file.read(TPMLUT::MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError || text.size() > TPMLUT::MaxFileBytes)
        return TReason(upmlut::slutfehlerladen);
    data.assign(text.constData(), std::size_t(text.size()));
    return TReason();
}

// Blanks and control characters at either end go.
std::string TrimmedName(const std::string &s)
{
    std::size_t b = 0, e = s.size();
    // Bytes are compared unsigned, so the UTF-8 bytes of non-ASCII letters (0x80 and above) stay.
    // Only the space and the control range below it are stripped.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

} // namespace

// Shared by every LUT element: the property listing that BuildListing fills, and the load set that
// BuildLoadSet fills.
TEEListing *TPMLUT::Listing = nullptr;
TFLSet *TPMLUT::LoadSet = nullptr;

// FDynaDef wraps LookUp for this instance, so the function published under the name reads this
// element's indexed points.
TPMLUT::TPMLUT(QWidget *owner) : TPMElement(owner), FDynaDef([this](double x) { return LookUp(x); })
{
    ElementType = LUTElementType;
    SetTypeName("PMLUT");
    IOMode = IOModeNone;
    PMFileLoadSet = LoadSet;
    resize(160, 40);
    UseGreyFrame();
    // The name sits right of the 24-pixel icon, at x 28. The file name starts at x 3 on the second
    // line, 20 pixels down.
    NameLabel = CreateTextLine(this, 28, 0);
    FileLabel = CreateTextLine(this, 3, 20);
    Icon = new QLabel(this);
    Icon->setGeometry(0, 0, 24, 20);
    Icon->setPixmap(QPixmap(QStringLiteral(":/instruments/PMLUT2")));
    // The default name is stored first, so UpdateCaption can lay out both lines with it.
    StoreDenom(upmlut::slutdenom.Text().toStdString());
    CyclicRefresh = false;
    UpdateCaption();
    UpdateEditComp(this);
}

void TPMLUT::UpdateCaption()
{
    PanelResize(this);
}

// Too low for both lines, the icon keeps the file beside it and not the name.
void TPMLUT::PanelResize(QObject *)
{
    if (!FileLabel)
        return;
    // ElideLeft drops the start of a long path and keeps the file's own name visible.
    TTextLine file{FileLabel, 3, QString::fromStdString(FileName)};
    file.Mode = Qt::ElideLeft;
    QLabel *fileLine = StackTextLines(
        {{NameLabel, 28, ShowDenom ? QString::fromStdString(GetDenomText()) : QString(), true}, file}, FrameWidth(),
        28, Icon);
    // StackTextLines may hand back no label; the tooltip then goes on FileLabel itself.
    if (!fileLine)
        fileLine = FileLabel;
    // Only the file line changes colour; otherwise it takes the name line's colour.
    SetTextColor(FileLabel, FileFailed ? FailedFileColor : TextColor(NameLabel));
    TipWithReason(fileLine, FileFailed ? ErrorText : TReason());
}

void TPMLUT::ShowCompileState()
{
    // Failed is the default. An enabled, named table turns OK only when the last PrepareLUT loaded
    // it and SourceOK holds; disabled or unnamed tables stay neutral.
    TColor c = CompileColorFailed;
    if (Disabled || GetDenomText().empty())
        c = CompileColorNeutral;
    else if (LUTLoaded && SourceOK)
        c = CompileColorOK;
    Frame()->SetPenColor(c);
}

bool TPMLUT::PrepareLUT()
{
    // Each step runs only if the one before it passed. BuildIndex needs a non-empty, strictly
    // rising table, and it is the only step that replaces LookX, LookY and the grid.
    LUTLoaded = LoadLutFile();
    if (LUTLoaded)
        LUTLoaded = CheckAscending();
    if (LUTLoaded)
        BuildIndex();
    ShowFileFailed(!LUTLoaded);
    return LUTLoaded;
}

// No name is no failure of a file: the frame and the viewer say what is missing.
void TPMLUT::ShowFileFailed(bool failed)
{
    FileFailed = failed && !FileName.empty();
    PanelResize(this);
    UpdateEditComp(this);
}

bool TPMLUT::LoadLutFile()
{
    // Both vectors are cleared first, so any failure below leaves the viewer with no points.
    XValues.clear();
    YValues.clear();
    if (FileName.empty()) {
        ErrorText = TReason(upmlut::slutkeinedatei);
        return false;
    }
    std::string data;
    if (TReason error = ReadTableText(TProjectFiles::ProjectFilePath(FileName), data); !error.IsEmpty()) {
        ErrorText = std::move(error);
        return false;
    }
    std::istringstream text(std::move(data));
    std::vector<double> xs, ys;
    // Room for 1000 points is reserved up front; a larger table just makes the vectors grow.
    xs.reserve(1000);
    ys.reserve(1000);
    std::string line;
    while (std::getline(text, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back(); // a table written with CR LF line ends
        // A blank line ends the table and the lines after it are ignored. For example, the lines
        // "1 2", "" and "3 4" load one point.
        if (line.empty())
            break;
        double x = 0, y = 0;
        // One malformed line fails the whole load, and the points read so far are dropped with xs
        // and ys.
        if (!ParseLutLine(line, x, y)) {
            ErrorText = TReason(upmlut::slutfehlerladen);
            return false;
        }
        xs.push_back(x);
        ys.push_back(y);
    }
    if (xs.empty()) {
        // Not loaded either; say so rather than keep the last check's text.
        ErrorText = TReason(upmlut::slutfehlerladen);
        return false;
    }
    XValues = std::move(xs);
    YValues = std::move(ys);
    return true;
}

bool TPMLUT::CheckAscending()
{
    if (XValues.empty())
        return false;
    // Starting 0.1 below the first X lets the first point pass the same strictly-greater test as
    // the others.
    double previous = XValues.front() - 0.1;
    for (double x : XValues) {
        // The test is written negated so that a NaN X, which compares false, also fails. Equal
        // neighbours fail too, e.g. 1, 2, 2.
        if (!(x > previous)) {
            ErrorText = TReason(upmlut::slutfehleraufsteigend);
            return false;
        }
        previous = x;
    }
    // Success also sets ErrorText, so the viewer's caption has a text to show.
    ErrorText = TReason(upmlut::slutanforderfuellt);
    return true;
}

// The grid lets a look-up jump close to its segment instead of searching
// the whole table; every walk stops at the table's end.
void TPMLUT::BuildIndex()
{
    LookX = XValues;
    LookY = YValues;
    PointCount = int(LookX.size());
    XMin = LookX.front();
    XMax = LookX.back();
    // Grid cell i stands for X = XMin + i·GridStep, with one cell per point. A single point gives
    // GridStep 0, but SegmentIndex never divides by it, because its end checks catch every x
    // first.
    GridStep = PointCount > 1 ? (XMax - XMin) / (PointCount - 1) : 0;
    IndexGrid.assign(PointCount, 0);
    int j = 0;
    // IndexGrid[i] is the point lying on the cell's X, or the last point below it. For X = 0, 1,
    // 3, 4, GridStep is 4/3 and the cells at 0, 1.33, 2.67 and 4 give IndexGrid 0, 1, 1, 3. Each
    // search starts from the previous result j, so the whole build walks the table about once.
    for (int i = 0; i < PointCount; ++i) {
        const double e = XMin + GridStep * i;
        // If no point reaches e, the last point is taken.
        int found = PointCount - 1;
        for (int m = j; m < PointCount; ++m) {
            if (std::fabs(LookX[m] - e) <= NodeTolerance) {
                found = m;
                break;
            }
            if (LookX[m] >= e) {
                found = std::max(m - 1, 0);
                break;
            }
        }
        IndexGrid[i] = j = found;
    }
}

int TPMLUT::SegmentIndex(double x) const
{
    // The ends come first: an x at or beyond either end clamps to the first or last point before
    // the grid is used.
    if (x >= XMax - PointTolerance)
        return PointCount - 1;
    if (x <= XMin + PointTolerance)
        return 0;
    // Adding NodeTolerance keeps an x at a cell's very start from truncating into the cell before.
    // With the grid above, x = 2.5 gives k = trunc(1.875) = 1 and start point 1; 2.5 lies below
    // X[2] = 3, so the result is 1.
    const double k = std::trunc((x - XMin) / GridStep + NodeTolerance);
    int j = IndexGrid[std::clamp(int(k), 0, PointCount - 1)];
    if (std::fabs(x - LookX[j]) <= PointTolerance)
        return j;
    // From the grid's start point, the walk goes forward to the first point clearly above x; the
    // point before it begins the segment.
    for (int m = j; m < PointCount; ++m)
        if (x < LookX[m] - PointTolerance)
            return std::max(m - 1, 0);
    return PointCount - 1;
}

int TPMLUT::FastIndex(int c, double x) const
{
    // When c is the last point, or x sits on X[c] within PointTolerance, there is no partner, and
    // LookUp returns Y[c] unchanged.
    if (c >= PointCount - 1 || x <= LookX[c] + PointTolerance)
        return c;
    // Otherwise the next point is the partner whenever x lies before it, which SegmentIndex's
    // result makes the expected case.
    if (x < LookX[c + 1])
        return c + 1;
    Trace("Internal Error in FastIndex:GetNextGreater!");
    return c;
}

double TPMLUT::LookUp(double x) const
{
    // NaN answers both a missing table and a NaN argument.
    if (PointCount == 0 || std::isnan(x))
        return std::nan("");
    const int c = SegmentIndex(x);
    // Stepwise mode returns the Y of the point at or below x. That is the first Y for x below the
    // table and the last Y for x above it.
    if (!Interpolate)
        return LookY[c];
    const int n = FastIndex(c, x);
    if (n == c)
        return LookY[c];
    // A straight line between points c and n. Example: X = 1, 3 with Y = 10, 30 at x = 2.5 gives
    // 10 + 1.5·20/2 = 25.
    return LookY[c] + (x - LookX[c]) * (LookY[n] - LookY[c]) / (LookX[n] - LookX[c]);
}

std::string TPMLUT::NameFaultText(const TLUTCallName &call) const
{
    QString text;
    // None yields an empty string; each other fault fills in what its message needs.
    switch (call.Fault) {
    case TLUTNameFault::None:
        break;
    case TLUTNameFault::NotIdentifier:
        text = upmlut::slutnamezeichen.Text();
        break;
    case TLUTNameFault::TooLong:
        text = upmlut::slutnamelang.Text().arg(MaxFunctionNameLength);
        break;
    case TLUTNameFault::FixedFunction:
        text = upmlut::slutnamefunktion.Text().arg(QString::fromStdString(call.Function));
        break;
    case TLUTNameFault::Repeated:
        text = upmlut::slutnamedoppelt.Text();
        break;
    }
    return text.toStdString();
}

void TPMLUT::ReloadForView(std::string &s)
{
    // The file is read and checked anew for the viewer but not indexed, so what formulas read
    // stays as the last compile left it.
    const bool usable = LoadLutFile() && CheckAscending();
    ShowFileFailed(!usable);
    // A usable file with compile error text set shows that text. Otherwise the caption shows the
    // load or check outcome, which after a passing check is the success text.
    const QString state = usable && !CompileErrorText.empty() ? QString::fromStdString(CompileErrorText)
                                                              : ErrorText.Text();
    s = (upmlut::sluttabelle.Text() + QStringLiteral(": ") + state).toStdString();
}

// The table is read at the next compile; a file that cannot even be opened
// shows at once.
void TPMLUT::SetFileName(std::string &s)
{
    // The name is stored trimmed, so a pasted name with a trailing newline still names the file.
    FileName = TrimmedName(s);
    QFile file(QString::fromStdString(TProjectFiles::ProjectFilePath(FileName)));
    // OpenTable also refuses files over MaxFileBytes, so an oversized file shows as failed here
    // too. The file closes when it goes out of scope.
    TReason error = OpenTable(file);
    const bool failed = !FileName.empty() && !error.IsEmpty();
    if (failed)
        ErrorText = std::move(error);
    ShowFileFailed(failed);
    TEditPanel::RefreshMarks();
}

void TPMLUT::BuildListing()
{
    using C = TPMLUT;
    BeginListing(Listing, upmlut::sluttitel);
    // The name row gets the LUT's own background colour.
    TEEEZeichenUAuswahl::Add(upmcontrols::spmname, upmcontrols::spmshow, &C::GetDenom, &C::SetDenom,
                             &C::GetShowDenom, &C::SetShowDenom)
        ->SetRowColor(LUTRowColor);
    TEEELinie::Add();
    AddGeometryRows();
    TEEELinie::Add();
    TEEEDateiOeffnen::Add(upmlut::slutfile, &C::GetFileName, &C::SetFileName);
    TEEESubLister *viewer = TEEESubLister::Add(upmlut::slutwerte);
    // The sub-page is built once and kept on the static viewer entry, so later calls reuse it.
    if (!viewer->SubListing) {
        // A new page takes the rows made after it; the rows after the
        // opener belong to the main listing again.
        TEEListing *main = TPropertyEditor::LastListing;
        const int top = TPropertyEditor::NextEntryTop;
        viewer->SubListing = new TEESubListing(Listing, Listing);
        TEESubListing::BeginBuild(viewer->SubListing);
        // The viewer's caption comes from ReloadForView and its two columns from GetXValues and
        // GetYValues.
        TEEEArrayViewer::Add(&C::ReloadForView, &C::GetXValues, &C::GetYValues);
        TEESubListing::EndBuild(viewer->SubListing);
        TPropertyEditor::LastListing = main;
        TPropertyEditor::NextEntryTop = top;
    }
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(upmlut::slutzwischenwert, upmlut::slutinterpolier, &C::GetInterpolate,
                         &C::SetInterpolate);
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(upmlut::slutonrun, upmlut::sluthide, &C::GetHideInRun, &C::SetHideInRun);
    TEEListing::Finish(Listing, 320, upmlut::slutdescr);
}

void TPMLUT::BuildLoadSet()
{
    using C = TPMLUT;
    // The load set is built only once. The constructor copies LoadSet into PMFileLoadSet, so this
    // must run before any element is created.
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMLUT", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.Bool("showDenom", &C::GetShowDenom, &C::SetShowDenom);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    // The file name is loaded through SetFileName, so a table file that cannot be opened is
    // flagged as soon as a project loads.
    b.String("filename", &C::GetFileName, &C::SetFileName);
    b.Bool("interpolate", &C::GetInterpolate, &C::SetInterpolate);
    b.Bool("hideInRun", &C::GetHideInRun, &C::SetHideInRun);
}
