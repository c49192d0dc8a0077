#pragma once
// The console page: the texts that arrive on channel 0, shown line by line where the
// sender writes the two characters backslash and "n", and optionally recorded to the
// console record file. Receive threads only queue the texts; the channel hub's 100 ms
// tick moves them into the memo and the file on the GUI thread.

#include "uBuffer.h"
#include "uCommHooks.h"
#include "uGraphicTools.h"
#include "uLineFile.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class TShape;
struct TFont;

// The console's memo: lines as they came, each shown on rows of at most
// RowLength characters. Qt lays out and paints a row whole, also where it runs
// far beyond the memo's edge, so a long line shows folded onto rows that
// continue it, and costs no more to show than the rows in view. The rows of a
// line read and copy as the one line that came.
class TConsoleMemo : public QPlainTextEdit
{
public:
    // More than a memo over the whole screen shows, and as cheap to lay out as
    // the lines a device ends.
    static constexpr int RowLength = 256;

    using QPlainTextEdit::QPlainTextEdit;
    // Adds More to the last line, then each of Lines as a line of its own, and
    // keeps the last Keep lines. Returns whether a row was added.
    bool AddLines(const QString &more, const std::deque<QString> &lines, int keep);
    // One empty line.
    void Clear();
    // The lines, each with its rows joined, parted by line feeds.
    QString Text() const;

protected:
    QMimeData *createMimeDataFromSelection() const override;

private:
    // Rows to add: their text, each new row after a line feed; for each new
    // row whether it goes on with the line of the row before; the characters
    // of the last row.
    struct TNewRows
    {
        QString Text;
        std::vector<bool> Continued;
        qsizetype Used;
    };
    static void AppendToLine(TNewRows &rows, QStringView text);
    static void NewRow(TNewRows &rows, bool continued);
    // The text between two positions, rows of one line joined.
    QString Joined(int from, int to) const;

    std::deque<int> FRows{1}; // rows of each line, the first line first
};

// The page form: a dark memo in a grey frame over the whole page.
class TConsoleSheet : public QWidget
{
    Q_OBJECT
public:
    explicit TConsoleSheet(QWidget *parent);

    TShape *Shape1;
    TConsoleMemo *Memo1;

protected:
    void resizeEvent(QResizeEvent *e) override;
};

// The page's logic. AddText is the only call from other threads. The texts of
// a tick reach the memo and the record file at once: the memo takes only the
// lines it keeps, and the file whole lines, each line as soon as it ends.
class TCons : public TConsSink
{
public:
    // The controls of the console ribbon; any may be missing.
    struct TRibbon
    {
        QCheckBox *Active = nullptr, *RecActive = nullptr;
        TShape *StatusFrame = nullptr, *RecStatusFrame = nullptr;
        TShape *FontColor = nullptr, *BackColor = nullptr;
    };
    // Lines the memo keeps: the first drops out when a line end comes beyond them.
    static constexpr int MemoLines = 201;
    // Texts that may wait for a tick: every line of a port at 100 000 lines a
    // second while the tick is more than two seconds late. A text holds at
    // most a frame, so a half of the queue takes at most some 75 MiB.
    static constexpr int MaxQueuedTexts = 1 << 18;
    // A line the device never ends is broken, in the memo and in the record
    // file alike, once it holds this many bytes: the piece that reaches the
    // bound ends it, and what follows starts a line of its own. So neither
    // holds a line without end.
    static constexpr std::size_t MaxLine = 64 * 1024;

    TCons(TConsoleSheet *sheet, TRibbon ribbon);
    ~TCons() override;

    // receive threads, under the hub's receive lock
    bool AddText(std::string_view text) override;

    // GUI thread
    void SettleFiles() override;
    void Start() override;
    void Stop() override;
    void Flush() override;
    bool IsActive() const override { return Active; }
    bool IsRecording() const override { return RecActive; }
    // One text, shown and recorded at once, as a tick shows and records all
    // of its texts.
    void ProcessText(const std::string &text);
    void ClearView();
    void SetActive(bool state);
    void SetRecActive(bool state);
    void UpdateStatus();
    void ChooseRecordFile();
    void ChooseFontColor();
    void ChooseBackColor();
    void ChooseFont();
    void OpenRecord();
    void CloseRecord();
    // The record file's full name as the next opening uses it.
    QString RecordFileName() const;
    void ScrollToEnd();
    TConsoleSheet *Sheet() const { return FSheet; }

    // The memo's font with its colour, and its background colour; the ribbon's colour
    // samples follow them.
    TFont MemoFont() const;
    void SetMemoFont(const TFont &font);
    TColor BackColor() const;
    void SetBackColor(TColor color);

    std::atomic<bool> Active{false};
    std::atomic<bool> RecActive{false};
    std::string RecFile = "ConsoleLog.txt";
    TStringExtendBuffer TextBuffer{32, MaxQueuedTexts};
    bool RecOpen = false;
    // The record began since the start or the last choice of a file name:
    // later openings go on with it.
    bool RecAppend = false;
    // The record file could not be opened or written while recording was on; the
    // record status frame shows it until recording stops or the file opens.
    bool RecFailed = false;

private:
    // What the texts cut so far bring to the memo: pieces for its last line,
    // then new lines, of which only the last MemoLines count.
    struct TMemoLines
    {
        QString LastLine;
        std::deque<QString> NewLines;
    };
    void CutText(const std::string &bytes);
    void ShowText(std::string_view piece);
    void NewLine();
    void NewMemoLine();
    void ShowCut();
    void ShowMemoLines();
    void WriteRecordLines();
    void EndRecordLine();
    void SetFontColor(TColor color);
    // The file decides whether it is emptied (TLineFile::Open).
    TFileOpen HowToOpen() const { return RecAppend ? TFileOpen::Append : TFileOpen::Create; }
    void ShowRecFailed(bool failed);
    void ShowRecLoss();
    void NoteUnrecorded();

    TConsoleSheet *FSheet;
    TRibbon FRibbon;
    // Set when the queue dropped a text; any thread.
    std::atomic<bool> FTextsDropped{false};
    TLineFile FRecord;
    TMemoLines FMemo;
    // Bytes of the pieces on the memo's last line.
    std::size_t FMemoLineBytes = 0;
    // The record's line that has not ended yet, and the lines ended since
    // the file was last written.
    std::string FRecordLine, FRecordLines;
    // Why the record failed, while RecFailed shows it: the file could not be
    // opened or written, or texts were dropped from the full queue.
    TReason FRecFailure;
    // The queue dropped texts since the record file was opened.
    bool FQueueLost = false;
};

extern TCons *Cons;

// Start-up: the page's logic on its form, wired to the main window's ribbon, the shell
// seams and the channel hub, with its view cleared. BindConsSettings lets the project's
// general settings reach it; FreeConsPage undoes both once the hub's hooks are back to
// their defaults.
TConsoleSheet *CreateConsPage(TConsoleSheet *sheet);
void BindConsSettings();
void FreeConsPage();
