#pragma once
// `TPMFileRec`: the file recorder. Each value event of its first column
// records one row holding the current value of every column in use; the
// receiving thread only queues the row, and the GUI thread writes the queued
// rows to a text file at the display refresh and at run stop. The queue keeps
// every row at any rate for as long as the refresh takes to come (up to
// MaxQueueMs, within MaxQueueBytes); a row it cannot keep, or one the disk
// has no room for, is reported as lost, never cut into the file.

#include "uBuffer.h"
#include "uFileLoader.h"
#include "uLineFile.h"
#include "uPMControls.h"
#include "uVirtualTickCount64.h"

#include <QPointer>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

class QLabel;

namespace upmfilerec {
extern const TResString srecdenom, srectitel, srecchqty, srecinputs, srecfilename, srecnummerier;
extern const TResString srecaufzeich, sreczeitstemp, srecfiletype, sreccsv, sreconrun, srechide, srecdescr;
} // namespace upmfilerec

class TPMFileRec : public TPMElement {
    Q_OBJECT
public:
    static constexpr int MaxColumns = 10;
    // How long rows may wait for the GUI thread to write them, and the memory
    // they may take meanwhile; what comes beyond either is dropped and shown.
    static constexpr std::int64_t MaxQueueMs = 10000;
    static constexpr std::size_t MaxQueueBytes = std::size_t(128) << 20;

    explicit TPMFileRec(QWidget *owner);
    ~TPMFileRec() override;
    // A new recorder on the active sheet.
    static TPMFileRec *ElemCreate() { return CreateOnActiveSheet<TPMFileRec>(); }

    // Receive threads, under the hub's receive lock: store, then queue a row.
    void SetValue(double x) override;
    void SetStrValue(const std::string &s) override;
    void Refresh() override { FlushRows(); }
    // The next run start begins the recording anew, and with it the file
    // unless another record wrote it since the program started; the shown
    // value stays.
    void Reset() override { FileCreated = false; }
    void SettleFiles() override;
    void StreamStart() override;
    void StreamStop() override;
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    // Why the file failed is said anew.
    void UpdateLanguage() override { UpdateCaption(); }
    void PanelResize(QObject *sender) override;
    void ShowCompileState() override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }

    void RecordRow();
    void FlushRows();

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    void GetChannelQty(int &v);
    void SetChannelQty(int &v);
    // Column i (2..10) of the save set.
    void GetColumnSource(int i, std::string &s);
    void SetColumnSource(int i, std::string &s);
    // The same for the listing's row of the column being edited.
    void GetRowSource(std::string &s);
    void SetRowSource(std::string &s);
    void GetFileName(std::string &s) { s = FileName; }
    void SetFileName(std::string &s);
    void GetShowSource(bool &b) { b = ShowSource; }
    void SetShowSource(bool &b) { SetShowFlag(ShowSource, b); }
    void GetShowDenom(bool &b) { b = ShowDenom; }
    void SetShowDenom(bool &b) { SetShowFlag(ShowDenom, b); }
    void GetOrdinal(bool &b) { b = Ordinal; }
    void SetOrdinal(bool &b) { Ordinal = b; }
    void GetTimestamp(bool &b) { b = Timestamp; }
    void SetTimestamp(bool &b) { Timestamp = b; }
    void GetCsvFile(bool &b) { b = CsvFile; }
    void SetCsvFile(bool &b) { CsvFile = b; }
    void GetHideInRun(bool &b) { b = HideInRun; }
    void SetHideInRun(bool &b) { HideInRun = b; }

    // The file the next run start opens.
    std::string RecordPath() const;
    // The file name as the caption shows it: a name in the project folder as
    // given, any other with the full path of the file written, also one that
    // a link on the way leads elsewhere, so the user sees where it writes.
    QString ShownFileName() const;
    // The name and the recorded channel, as the first line shows them.
    QString NameLine() const;

    QLabel *NameLabel = nullptr;
    QLabel *FileLabel = nullptr;
    QLabel *IconImage = nullptr;
    // Column 1 is the recorder itself.
    std::array<TPMElement *, MaxColumns + 1> ColumnElem{};
    int ChannelQty = 1;
    std::string FileName;
    // The file the caption names, as the last run start or change of name
    // resolved it.
    QString ShownFile;
    bool ShowSource = true;
    bool ShowDenom = true;
    // Read by the receiving thread: rows are queued only for an open file.
    std::atomic<bool> FileOpen{false};
    // The last run start could not open the file, or rows were lost since:
    // the caption shows it until a run start opens the file again, and its
    // tooltip says why (FileFailure): the file could not be opened or
    // written, or rows came faster than the refresh took them.
    bool FileFailed = false;
    TReason FileFailure;
    // Read by the receiving thread: the run's file could not be opened, so
    // every row it records is lost.
    std::atomic<bool> NoFileThisRun{false};
    // The recording began since the project was loaded or the values were
    // reset: later run starts go on with it.
    bool FileCreated = false;
    std::int64_t RowCounter = 0;
    std::int64_t PausedTime = 0;
    bool CsvFile = false;
    bool Ordinal = true;
    bool Timestamp = false;
    // The recording time's clock; the program's tick counter.
    TVirtualTickcount64 *Clock = &TickCounter;

private:
    void ApplyChannelQty();
    void ShowColumnEntries();
    bool OpenRecordFile();
    // The recording goes on in its file once it began, until the values are
    // reset; the file decides whether it is emptied (TLineFile::Open).
    TFileOpen HowToOpen() const { return FileCreated ? TFileOpen::Append : TFileOpen::Create; }
    // Writes the rows queued; returns those that reached the file.
    std::int64_t WriteRows();
    void ShowFileName();
    void ShowFileFailed(bool failed);
    std::string RowLine(std::int64_t number, char sep);

    TLineFile RecordFile;
    TKombiArrayExtendBuffer KombiBuffer;
    // Read by the receiving thread for each row.
    std::atomic<std::int64_t> StartTick{0};
    // Under the buffer's lock: when the oldest row waiting was queued.
    std::int64_t QueuedSince = 0;
    // Rows the queue dropped since the GUI thread last looked.
    std::atomic<std::int64_t> DroppedRows{0};
    // The queue dropped rows in this run.
    bool QueueLost = false;
    // The listing's rows of columns 2..10; cleared when the listing frees them.
    static std::array<QPointer<QWidget>, MaxColumns + 1> ColumnRows;
};
