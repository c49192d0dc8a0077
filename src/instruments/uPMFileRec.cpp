#include "uPMFileRec.h"

#include "uCommHooks.h"
#include "uConvert.h"
#include "uEditMode.h"
#include "uFileConsent.h"
#include "uProjectFiles.h"
#include "uPropertyEditor.h"
#include "uShape.h"
#include "uTrace.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <algorithm>
#include <cstdio>

namespace upmfilerec {
const TResString srecdenom("upmfilerec.srecdenom", "Rekorder");
const TResString srectitel("upmfilerec.srectitel", "Dateirekorder");
const TResString srecchqty("upmfilerec.srecchqty", "Anzahl Kanäle");
const TResString srecinputs("upmfilerec.srecinputs", "Eingang Spalte");
const TResString srecfilename("upmfilerec.srecfilename", "Dateiname");
const TResString srecnummerier("upmfilerec.srecnummerier", "Nummerierung");
const TResString srecaufzeich("upmfilerec.srecaufzeich", "Aufzeichnen");
const TResString sreczeitstemp("upmfilerec.sreczeitstemp", "Zeitstempel");
const TResString srecfiletype("upmfilerec.srecfiletype", "Dateiformat");
const TResString sreccsv("upmfilerec.sreccsv", "csv-kompatibel");
const TResString sreconrun("upmfilerec.sreconrun", "Beim Ausführen");
const TResString srechide("upmfilerec.srechide", "ausblenden");
const TResString srecdescr("upmfilerec.srecdescr",
    "Schreibt eingehende Werte in Datei. Es werden sowohl numerische Werte (F) als auch Zeichenketten (S) "
    "verarbeitet. Optional können die Werte durchnummeriert werden und/oder mit einem Zeitstempel (in "
    "Sekunden) versehen werden. Nach dem Öffnen des Projekts und nach \"Werte löschen\" wird die Datei "
    "überschrieben, außer eine andere Aufzeichnung hat seit dem Programmstart hineingeschrieben. Ansonsten "
    "werden bei mehrmaligem Verbinden die Werte jeweils angehängt.\r"
    "Die Option \"csv-kompatibel\" ermöglicht eine Spaltentrennung beim Öffnen der Datei mit "
    "Tabellenkalkulationen.");
} // namespace upmfilerec

namespace {

// Rows come by the thousand between two refreshes on a fast channel.
constexpr int RowGrowth = 64;

// A received text as one field of a line: a line break would split the
// record, so it becomes a blank; in a csv file a text holding the separator
// or a quote is quoted, so the columns stay apart.
std::string RecordField(std::string text, bool csv)
{
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (!csv || text.find_first_of(";\"") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Seconds with two decimals, in the program's own number format.
std::string SecondsText(std::int64_t ms)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.2f", double(ms) / 1000.0);
    return ToSystemDecSep(text);
}

} // namespace

TEEListing *TPMFileRec::Listing = nullptr;
TFLSet *TPMFileRec::LoadSet = nullptr;
std::array<QPointer<QWidget>, TPMFileRec::MaxColumns + 1> TPMFileRec::ColumnRows;

TPMFileRec::TPMFileRec(QWidget *owner)
    : TPMElement(owner), KombiBuffer(RowGrowth, 0, 2)
{
    ElementType = 10;
    SetTypeName("PMFileRec");
    IOMode = IOModeMixed;
    PMFileLoadSet = LoadSet;
    resize(160, 40);
    UseGreyFrame();
    NameLabel = CreateTextLine(this, 28, 0);
    FileLabel = CreateTextLine(this, 3, 20);
    IconImage = new QLabel(this);
    IconImage->setGeometry(0, 0, 24, 20);
    IconImage->setPixmap(QPixmap(QStringLiteral(":/instruments/filerec")));
    KombiBuffer.SetMaxBytes(MaxQueueBytes);
    KombiBuffer.OnFull = [this](TBufferBase &) {
        ++DroppedRows;
        CommHooks.Notify->SetRecordLoss();
    };
    ColumnElem[1] = this;
    for (int i = 2; i <= MaxColumns; ++i) {
        auto *column = new TPMElement(this);
        column->Attached = true;
        column->CyclicRefresh = false;
        column->IOMode = IOModeMixed;
        column->SetTypeName("PMFileRecCH" + std::to_string(i));
        column->RegisterDeps = true;
        ColumnElem[i] = column;
    }
    ApplyChannelQty();
    PanelResize(this);
    std::string file = TProjectFiles::DefaultRecordFile;
    SetFileName(file);
    StoreDenom(upmfilerec::srecdenom.Text().toStdString());
    UpdateCaption();
    UpdateEditComp(this);
    StartStop = true;
    CyclicRefresh = true;
    HideInRun = false;
}

TPMFileRec::~TPMFileRec()
{
    if (FileOpen)
        FlushRows();
    for (int i = 2; i <= MaxColumns; ++i)
        delete ColumnElem[i];
}

void TPMFileRec::SetValue(double x)
{
    TPMElement::SetValue(x);
    RecordRow();
}

void TPMFileRec::SetStrValue(const std::string &s)
{
    TPMElement::SetStrValue(s);
    RecordRow();
}

// The row's width is the buffer's, read under its lock, so a column count
// changed meanwhile on the GUI thread never mixes two widths in one row. Rows
// for a file that is not open are not queued: outside a run they are none of
// the record's, and in a run whose file could not be opened they are lost,
// which is shown as a loss to the record, not to the queue. Rows wait only as
// long as a GUI thread that stopped taking them may be expected back: the
// queue grows with the rate, not for ever.
void TPMFileRec::RecordRow()
{
    if (!SourceOK)
        return;
    if (!FileOpen) {
        if (NoFileThisRun)
            CommHooks.Notify->SetRecordLoss();
        return;
    }
    KombiBuffer.BeginRow();
    const std::int64_t now = Clock->GetTickCount64();
    if (KombiBuffer.Queued() == 0)
        QueuedSince = now;
    else if (now - QueuedSince > MaxQueueMs) {
        KombiBuffer.DropRow();
        return;
    }
    KombiBuffer.SetNumber(0, double(now - StartTick.load()));
    const int columns = std::min(KombiBuffer.Columns() - 1, MaxColumns);
    for (int i = 1; i <= columns; ++i) {
        const TPMElement *column = ColumnElem[i];
        // The compile's verdict, not the formula text an edit may be changing.
        if (column->SourceEmpty)
            KombiBuffer.SetText(i, std::string());
        else if (column->IsValueNumeric())
            KombiBuffer.SetNumber(i, column->GetValue());
        else
            KombiBuffer.SetText(i, column->GetStrValue());
    }
    KombiBuffer.EndRow();
}

std::string TPMFileRec::RowLine(std::int64_t number, char sep)
{
    std::string line;
    if (Ordinal)
        line += std::to_string(number) + sep;
    if (Timestamp)
        line += SecondsText(std::int64_t(KombiBuffer.GetNumber(0))) + sep;
    for (int i = 1; i < KombiBuffer.Columns(); ++i) {
        line += KombiBuffer.IsNumber(i) ? FloatToStr(KombiBuffer.GetNumber(i))
                                        : RecordField(KombiBuffer.GetText(i), CsvFile);
        line += sep;
    }
    if (!line.empty())
        line.pop_back();
    return line;
}

// Rows the file had no room for are lost, and so are the numbers they took:
// the file numbers the rows it holds.
void TPMFileRec::FlushRows()
{
    TPMElement::Refresh();
    if (!FileOpen)
        return;
    const std::int64_t queued = KombiBuffer.StartRead() ? KombiBuffer.ReadCount() : 0;
    const std::int64_t written = WriteRows();
    const std::int64_t dropped = DroppedRows.exchange(0);
    const std::int64_t lost = queued - written + dropped;
    if (lost <= 0)
        return;
    TraceValue("Filerec:Rows lost", std::to_string(lost));
    CommHooks.Notify->SetRecordLoss();
    QueueLost = QueueLost || dropped > 0;
    if (!FileFailed || FileFailure != RecordFile.LossReason(QueueLost))
        ShowFileFailed(true);
}

std::int64_t TPMFileRec::WriteRows()
{
    const char sep = CsvFile ? ';' : ' ';
    std::string text;
    std::int64_t number = RowCounter;
    while (KombiBuffer.Next())
        text += RowLine(++number, sep) + '\n';
    const std::size_t kept = RecordFile.Write(text);
    const std::int64_t written = std::count(text.begin(), text.begin() + std::ptrdiff_t(kept), '\n');
    RowCounter += written;
    return written;
}

QString TPMFileRec::ShownFileName() const
{
    const QString name = QString::fromStdString(FileName);
    const std::string path = RecordPath();
    const QString written = QString::fromStdString(TFileConsent::PlaceOfNewFile(path));
    if (written.isEmpty() || (!QDir::isAbsolutePath(name) && !TFileConsent::LeadsElsewhere(path)))
        return name;
    return written;
}

std::string TPMFileRec::RecordPath() const
{
    return TProjectFiles::RecordFilePath(FileName);
}

bool TPMFileRec::OpenRecordFile()
{
    const std::string path = RecordPath();
    TraceValue("Filename:", path);
    // A csv file begins with its separator line, also one made anew during the run.
    const bool csv = CsvFile;
    auto head = [csv](bool empty) {
        std::string lines = empty && csv ? "sep=;\n" : "";
        lines += TProjectFiles::RecordHeaderLine().toStdString();
        return lines + '\n';
    };
    if (!RecordFile.Open(path, HowToOpen(), head))
        return false;
    if (FileCreated) {
        StartTick = Clock->GetTickCount64() - PausedTime;
    } else {
        FileCreated = true;
        RowCounter = 0;
        PausedTime = 0;
        StartTick = Clock->GetTickCount64();
    }
    return true;
}

void TPMFileRec::SettleFiles()
{
    RecordFile.Settle(RecordPath(), HowToOpen());
}

void TPMFileRec::StreamStart()
{
    Trace("Filerec:StreamStart");
    RecordFile.Close();
    KombiBuffer.Clear();
    DroppedRows = 0;
    QueueLost = false;
    FileOpen = OpenRecordFile();
    NoFileThisRun = !FileOpen;
    Trace(FileOpen ? "File opened" : "File open error");
    if (FileOpen && RecordFile.HeadDue())
        Trace("File full");
    ShowFileName();
    ShowFileFailed(!FileOpen || RecordFile.HeadDue());
}

// The caption names the file the run writes, which a link changed since the
// name was given may have moved.
void TPMFileRec::ShowFileName()
{
    ShownFile = ShownFileName();
    PanelResize(this);
}

void TPMFileRec::ShowFileFailed(bool failed)
{
    FileFailed = failed;
    FileFailure = failed ? RecordFile.LossReason(QueueLost) : TReason();
    PanelResize(this);
    UpdateEditComp(this);
}

void TPMFileRec::StreamStop()
{
    Trace("Filerec:StreamStop");
    FlushRows();
    PausedTime = Clock->GetTickCount64() - StartTick.load();
    FileOpen = false;
    NoFileThisRun = false;
    Trace(RecordFile.Close() ? "File closed" : "File close error");
}

void TPMFileRec::UpdateCaption()
{
    PanelResize(this);
}

QString TPMFileRec::NameLine() const
{
    TCaption line;
    if (ShowDenom)
        line.Outside(GetDenomText());
    if (ShowSource && !GetSourceText().empty())
        line.Own("=").Outside(GetSourceText());
    return line.Text();
}

// Too low for both lines, the icon keeps the file beside it and not the name;
// a first line that names the recorded channel is not left out but takes the file
// after it.
void TPMFileRec::PanelResize(QObject *)
{
    if (!FileLabel)
        return;
    const bool channel = ShowSource && !GetSourceText().empty();
    TTextLine file{FileLabel, 3, ShownFile};
    file.Mode = Qt::ElideLeft;
    QLabel *fileLine = StackTextLines({{NameLabel, 28, NameLine(), !channel}, file}, FrameWidth(), 28, IconImage);
    if (!fileLine)
        fileLine = FileLabel;
    const TColor normal = TextColor(this);
    SetTextColor(NameLabel, FileFailed && fileLine == NameLabel ? FailedFileColor : normal);
    SetTextColor(FileLabel, FileFailed ? FailedFileColor : normal);
    TipWithReason(fileLine, FileFailure);
}

void TPMFileRec::ShowCompileState()
{
    if (Attached)
        return;
    bool allEmpty = true, othersOK = true;
    for (int i = 1; i <= ChannelQty; ++i) {
        const bool empty = ColumnElem[i]->GetSourceText().empty();
        allEmpty = allEmpty && empty;
        if (i > 1)
            othersOK = othersOK && (empty || ColumnElem[i]->SourceOK);
    }
    TColor c = CompileColorFailed;
    if (Disabled || allEmpty)
        c = CompileColorNeutral;
    else if (SourceOK && othersOK)
        c = CompileColorOK;
    Frame()->SetPenColor(c);
}

void TPMFileRec::ApplyChannelQty()
{
    // A new row width empties the queue; rows queued during a run go to the file first.
    if (FileOpen)
        FlushRows();
    for (int i = 2; i <= MaxColumns; ++i)
        ColumnElem[i]->RegisterDeps = i <= ChannelQty;
    KombiBuffer.SetColumns(ChannelQty + 1);
}

void TPMFileRec::ShowColumnEntries()
{
    ShowIndexedEntries(ColumnRows, 2, ChannelQty, LoadSet, "source");
    if (Listing)
        TPropertyEditor::Arrange();
}

void TPMFileRec::GetChannelQty(int &v)
{
    v = ChannelQty;
    ShowColumnEntries();
}

void TPMFileRec::SetChannelQty(int &v)
{
    v = std::clamp(v, 1, MaxColumns);
    if (v == ChannelQty)
        return;
    ChannelQty = v;
    ApplyChannelQty();
    ShowColumnEntries();
}

void TPMFileRec::GetColumnSource(int i, std::string &s)
{
    s = i >= 2 && i <= MaxColumns ? ColumnElem[i]->GetSourceText() : std::string();
}

void TPMFileRec::SetColumnSource(int i, std::string &s)
{
    if (i >= 2 && i <= MaxColumns)
        ColumnElem[i]->StoreSource(s);
}

void TPMFileRec::GetRowSource(std::string &s)
{
    GetColumnSource(TEEEintrag::CurrentIndex, s);
}

void TPMFileRec::SetRowSource(std::string &s)
{
    SetColumnSource(TEEEintrag::CurrentIndex, s);
}

// A failure shown for the file named before does not hold for the new one.
void TPMFileRec::SetFileName(std::string &s)
{
    FileName = s;
    ShowFileName();
    if (FileFailed)
        ShowFileFailed(false);
    UpdateEditComp(this);
}

void TPMFileRec::BuildListing()
{
    using C = TPMFileRec;
    BeginListing(Listing, upmfilerec::srectitel);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmname, upmcontrols::spmshow, &C::GetDenom, &C::SetDenom,
                             &C::GetShowDenom, &C::SetShowDenom);
    TEEELinie::Add();
    TEEEIntFeld::Add(upmfilerec::srecchqty, &C::GetChannelQty, &C::SetChannelQty);
    TEEEEingangUAuswahl::Add(&C::GetSource, &C::SetSource, &C::GetShowSource, &C::SetShowSource);
    for (int i = 2; i <= MaxColumns; ++i) {
        TEEEEingang *row = TEEEEingang::Add(&C::GetRowSource, &C::SetRowSource);
        row->CaptionLabel->setText(upmfilerec::srecinputs.Text() + u' ' + QString::number(i));
        row->Indexed = true;
        row->SubIndex = i;
        row->hide();
        ColumnRows[i] = row;
    }
    TEEELinie::Add();
    AddGeometryRows();
    TEEELinie::Add();
    TEEEDateiauswahl::Add(upmfilerec::srecfilename, &C::GetFileName, &C::SetFileName);
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(upmfilerec::srecnummerier, upmfilerec::srecaufzeich, &C::GetOrdinal, &C::SetOrdinal);
    TEEEAuswahlFeld::Add(upmfilerec::sreczeitstemp, upmfilerec::srecaufzeich, &C::GetTimestamp,
                         &C::SetTimestamp);
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(upmfilerec::srecfiletype, upmfilerec::sreccsv, &C::GetCsvFile, &C::SetCsvFile);
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(upmfilerec::sreconrun, upmfilerec::srechide, &C::GetHideInRun, &C::SetHideInRun);
    TEEListing::Finish(Listing, 260, upmfilerec::srecdescr);
}

void TPMFileRec::BuildLoadSet()
{
    using C = TPMFileRec;
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMFILEREC", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.Integer("channelQty", &C::GetChannelQty, &C::SetChannelQty);
    b.String("source", &C::GetSource, &C::SetSource);
    for (int i = 2; i <= MaxColumns; ++i) {
        b.String("source" + std::to_string(i), &C::GetColumnSource, &C::SetColumnSource);
        b.Indexed("source", i, false);
    }
    b.Bool("showDenom", &C::GetShowDenom, &C::SetShowDenom);
    b.Bool("showSource", &C::GetShowSource, &C::SetShowSource);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    b.String("file", &C::GetFileName, &C::SetFileName);
    b.Bool("ordinal", &C::GetOrdinal, &C::SetOrdinal);
    b.Bool("timestamp", &C::GetTimestamp, &C::SetTimestamp);
    b.Bool("csvfile", &C::GetCsvFile, &C::SetCsvFile);
    b.Bool("hideInRun", &C::GetHideInRun, &C::SetHideInRun);
}
