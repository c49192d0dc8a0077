#pragma once
// The terminal page: the raw traffic of one chosen port. Port threads and the transmit
// thread only queue bytes and frames into bounded buffers; the channel hub's 100 ms tick
// moves them onto the page on the GUI thread, so a flooding port can neither block nor
// swamp the GUI. What does not fit is left out of the page, and of the page alone.

#include "uBuffer.h"
#include "uComPort.h"
#include "uCommHooks.h"

#include <QWidget>
#include <atomic>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QTableWidget;
class TShape;
class TTermBox;

// The page form: the byte view on the left, received and sent frames on the right.
class TTerminalSheet : public QWidget
{
    Q_OBJECT
public:
    explicit TTerminalSheet(QWidget *parent);

    TTermBox *TermBox;
    QTableWidget *CommandRecvList, *CommandSendList;

    // Byte view beside the two grids, which keep their width at the right edge.
    void FormResize();
    // What a cell of a frame list shows, read from left to right, a control
    // character's box as its control picture; a copy takes the frame it holds
    // as it came.
    static QString ShownText(const QTableWidget *grid, int row, int column);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    TShape *FRecvHeader, *FSendHeader;
};

// The page's logic. AddChar, AddReceived and AddSent are the only calls from other
// threads; they touch nothing but the buffers and flags.
class TTerm : public TTermSink
{
public:
    // The controls of the terminal ribbon; any may be missing.
    struct TRibbon
    {
        QCheckBox *Active = nullptr;
        TShape *StatusFrame = nullptr;
        QComboBox *PortChoice = nullptr;
    };
    // Frames shown per grid: the oldest drops out once there are more.
    static constexpr int GridRows = 51;
    // Received bytes a tick of the fastest line the ports page offers brings: 100 ms,
    // at 9 bits a byte (7 data bits, no parity, one stop bit).
    static constexpr int FastestBytesPerTick = TComPort::OfferedBaudrates.back() / 9 / 10;
    // The byte queue holds four such ticks, so a flush that a busy GUI delays leaves
    // nothing out.
    static constexpr int CharBufferSize = 4 * FastestBytesPerTick;

    TTerm(TTerminalSheet *sheet, TRibbon ribbon);

    // other threads
    void AddChar(unsigned char c) override;
    void AddReceived(const std::string &frame, bool taken) override;
    void AddSent(const std::string &frame) override;

    // GUI thread
    void Flush() override;
    void UpdateStatus() override;
    bool IsActive() const override { return Active; }
    void Clear();
    void ApplyPortChoice();
    void FillPortChoice();
    void PortChoiceChange();
    void ShowChar(std::uint8_t c);
    void ShowReceived(const std::string &frame, bool taken);
    void ShowSent(const std::string &frame);
    TTerminalSheet *Sheet() const { return FSheet; }

    bool Active = false;
    int SelectedPort = 0;
    std::atomic<bool> Pending{false};
    std::atomic<bool> Busy{false};
    TCharBuffer CharBuffer{CharBufferSize};
    // The lists take about 100 received and 300 sent frames a tick, more than a
    // grid's rows; a frame beyond them is left out of its list.
    TStringBoolBuffer ReceivedBuffer{100};
    TStringExtendBuffer SentBuffer{40, 300};
    int ReceivedCount = 0;
    int SentCount = 0;

private:
    void FlushChars();
    void FlushReceived();
    void FlushSent();
    // Returns once no thread is inside one of the Add calls.
    void WaitForAdders() const;

    TTerminalSheet *FSheet;
    TRibbon FRibbon;
    mutable std::atomic<int> FAdding{0};
};

extern TTerm *Term;

// Start-up: the page's logic on its form, wired to the main window's ribbon, the shell
// seams and the channel hub, and cleared once. FreeTermPage frees it once the hub's
// hooks are back to their defaults.
TTerminalSheet *CreateTermPage(TTerminalSheet *sheet);
void FreeTermPage();
