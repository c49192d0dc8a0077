#pragma once
// The console page: the texts that arrive on channel 0, shown line by line where the
// sender writes the two characters backslash and "n", and optionally recorded to the
// console record file. Receive threads only queue the texts; the channel hub's 100 ms
// tick moves them into the memo and the file on the GUI thread.

#include "uBuffer.h"
#include "uCommHooks.h"
#include "uGraphicTools.h"

#include <QFile>
#include <QWidget>
#include <atomic>
#include <string>
#include <string_view>

class QCheckBox;
class QPlainTextEdit;
class TShape;
struct TFont;

// The page form: a dark memo in a grey frame over the whole page.
class TConsoleSheet : public QWidget
{
    Q_OBJECT
public:
    explicit TConsoleSheet(QWidget *parent);

    TShape *Shape1;
    QPlainTextEdit *Memo1;

protected:
    void resizeEvent(QResizeEvent *e) override;
};

// The page's logic. AddText is the only call from other threads.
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
    void ProcessText(const std::string &text);
    void ShowText(std::string_view piece);
    void NewLine();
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
    void WriteRecord(std::string_view piece);
    void WriteLineEnd();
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
    TStringExtendBuffer TextBuffer{32, 64};
    bool RecOpen = false;
    bool RecAppend = false;
    // The record file could not be opened or written while recording was on; the
    // record status frame shows it until recording stops or the file opens.
    bool RecFailed = false;

private:
    void SetFontColor(TColor color);
    void ShowRecFailed(bool failed);
    void Write(const QByteArray &bytes);

    TConsoleSheet *FSheet;
    TRibbon FRibbon;
    QFile FRecord;
    QString FStartFolder; // where the record file dialog starts
};

extern TCons *Cons;

// Start-up: the page's logic on its form, wired to the main window's ribbon, the shell
// seams and the channel hub, with its view cleared. BindConsSettings lets the project's
// general settings reach it; FreeConsPage undoes both once the hub's hooks are back to
// their defaults.
TConsoleSheet *CreateConsPage(TConsoleSheet *sheet);
void BindConsSettings();
void FreeConsPage();
