// The terminal page (byte view, frame grids, echo of the chosen port) and the console
// page (texts of channel 0 in the memo and the record file).

#include "FileSizeLimit.h"
#include "PipeRescue.h"
#include "QtPrint.h"
#include "ShellFixture.h"
#include "SmallDisk.h"
#include "UdpPeer.h"
#include "uConsoleSheet.h"
#include "uFileConsent.h"
#include "uFileHandling.h"
#include "uFileLoader.h"
#include "uGlobalSettingsForm.h"
#include "uHubLink.h"
#include "uInit.h"
#include "uLineFile.h"
#include "uMain.h"
#include "uPMFileRec.h"
#include "uPMPorts.h"
#include "uPropertyEditor.h"
#include "uSettings.h"
#include "uShape.h"
#include "uShellHooks.h"
#include "uTabBar.h"
#include "uTermBox.h"
#include "uTermSheet.h"
#include "uTerminal.h"
#include "ProjectFolder.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTextBlock>
#include <QTest>
#include <QTextDocument>
#include <csignal>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <sys/resource.h>
#include <thread>
#include <tuple>

namespace {

// A byte view whose paint area is Width pixels wide and Rows rows high.
struct TBoxHost
{
    explicit TBoxHost(int width, int rows = 10) : box(&parent)
    {
        parent.resize(4000, 2000);
        parent.show(); // a hidden widget would get its resize events only when shown
        Resize(width, rows);
    }
    void Resize(int width, int rows)
    {
        box.resize(width + box.ScrollBar()->sizeHint().width(), rows * TTermBox::RowHeight);
    }
    void Add(int n, std::uint8_t c = 'A')
    {
        for (int i = 0; i < n; ++i)
            box.AddChar(c);
    }
    QWidget parent;
    TTermBox box;
};

// What the byte view's cells show from cell First on, read left to right.
QString ByteViewText(const TTermBox &box, int first = 0)
{
    QString text;
    for (int i = first; i < box.CharCount(); ++i)
        text += box.CellText(i).Text;
    return text;
}

// A frame of no control characters as a grid lists it: numbered, between
// single quotes, isolated.
QString Listed(int number, const QString &frame)
{
    return QString::number(number) + QStringLiteral(" | '") + Isolated(frame) + u'\'';
}

// What the cells of a grid's column show.
QStringList GridColumn(const QTableWidget *grid, int column)
{
    QStringList cells;
    for (int row = 0; row < grid->rowCount(); ++row)
        cells << TTerminalSheet::ShownText(grid, row, column);
    return cells;
}

QStringList MemoLines(const TConsoleMemo *memo)
{
    return memo->Text().split(u'\n');
}

// A channel's value as a port's receive thread leaves it, read under the hub's
// receive lock, as that thread writes it.
double ChannelValue(int channel)
{
    std::lock_guard lock(Terminal->ReceiveLock);
    return Terminal->Kanal[channel].Value;
}

QString ReadFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

} // namespace

// Answers the file dialog with a name, a question with confirm, and the other
// dialogs with a cancel.
class TFileAnswer : public TEEDialogs
{
public:
    QString name;
    TEEFileDialog asked;
    bool confirm = false;
    QStringList questions;
    int askedWhileConnected = 0;
    bool ChooseColor(TColor &) override { return false; }
    bool ChooseFont(TFont &) override { return false; }
    bool ChooseFile(TEEFileDialog &d, QString &fileName) override
    {
        asked = d;
        fileName = name;
        return true;
    }
    void Message(const QString &) override {}
    bool Confirm(const QString &text) override
    {
        questions << text;
        askedWhileConnected += TPMPort::AnyPortConnected() ? 1 : 0;
        return confirm;
    }
};

// ---- byte view -----------------------------------------------------------------------

TEST(ByteView, EachByteShowsItsCharacterOrItsControlPictureUnderItsHexCode)
{
    struct TCase { std::uint8_t byte; const char16_t *text; const char *hex; bool control; };
    const TCase cases[] = {
        {'A', u"A", "41", false},       {'#', u"#", "23", false},
        {'\r', u"\u240D", "0D", true},  {'\n', u"\u240A", "0A", true},
        {0, u"\u2400", "00", true},     {0x1F, u"\u241F", "1F", true},
        {127, u"\u2421", "7F", true},   {' ', u" ", "20", false},
    };
    TTerminalSheet sheet(nullptr);
    TTerm term(&sheet, {});
    for (const TCase &c : cases)
        term.ShowChar(c.byte);
    ASSERT_EQ(sheet.TermBox->CharCount(), int(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TTermChar &cell = sheet.TermBox->Chars()[i];
        SCOPED_TRACE(cases[i].hex);
        EXPECT_EQ(sheet.TermBox->CellText(int(i)).Text, QString::fromUtf16(cases[i].text));
        EXPECT_EQ(cell.Hex(), QString::fromLatin1(cases[i].hex));
        EXPECT_EQ(cell.IsControl, cases[i].control);
        EXPECT_EQ(cell.Code, cases[i].byte);
    }
}

// Bytes read as UTF-8, as the channel hub and the frame list read texts: a
// character stands over the cells of its bytes, and a byte that is no part of one
// (a Latin-1 "ü", a broken or overlong sequence, a surrogate) shows U+FFFD, one
// for each such byte, as in the frame list.
TEST(ByteView, BytesReadAsTheFrameListReadsThem)
{
    struct TCase {
        QByteArray bytes;
        std::vector<int> spans; // per cell: the cells its text stands over, 0 inside another's
    };
    const TCase cases[] = {
        {"#5S\xFC;", {1, 1, 1, 1, 1}},                 // Latin-1 ü
        {"#5S\xC3\xBC;", {1, 1, 1, 2, 0, 1}},           // UTF-8 ü
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", {3, 0, 0, 4, 0, 0, 0}}, // € and an emoji
        {"\xE4\xB8\xAD\xE6\x96\x87", {3, 0, 0, 3, 0, 0}},  // 中文
        {"\xC3(", {1, 1}},
        {"\xE2\x82(\xC3\xBC", {1, 1, 1, 2, 0}},
        {"\xED\xA0\x80", {1, 1, 1}},                // a surrogate
        {"\xC0\x80\xE0\x80\x80", {1, 1, 1, 1, 1}},   // overlong forms
        {"\xF4\x90\x80\x80\xFF", {1, 1, 1, 1, 1}},   // past U+10FFFF, and FF
        {"\x80\xBF" "a", {1, 1, 1}},
    };
    for (const TCase &c : cases) {
        const std::string where = c.bytes.toHex(' ').toStdString();
        TTerminalSheet sheet(nullptr);
        TTerm term(&sheet, {});
        for (char b : c.bytes)
            term.ShowChar(std::uint8_t(b));
        term.ShowReceived(c.bytes.toStdString(), false);
        const QString listed = TTerminalSheet::ShownText(sheet.CommandRecvList, 0, 0);
        EXPECT_EQ(listed, Listed(1, ByteViewText(*sheet.TermBox))) << where;
        EXPECT_EQ(ByteViewText(*sheet.TermBox), QString::fromUtf8(c.bytes)) << where;
        std::vector<int> spans;
        for (int i = 0; i < sheet.TermBox->CharCount(); ++i)
            spans.push_back(sheet.TermBox->CellText(i).Span);
        EXPECT_EQ(spans, c.spans) << where;
    }

    // A character whose bytes come in two flushes shows nothing until it is whole;
    // one that draws nothing shows a middle dot.
    TTerminalSheet sheet(nullptr);
    TTerm term(&sheet, {});
    term.ShowChar(0xE2);
    term.ShowChar(0x82);
    EXPECT_EQ(ByteViewText(*sheet.TermBox), QString());
    term.ShowChar(0xAC);
    EXPECT_EQ(ByteViewText(*sheet.TermBox), QStringLiteral("\u20AC"));
    term.ShowChar(0xC2);
    term.ShowChar(0x85); // U+0085, a control character of Latin-1's upper half
    EXPECT_EQ(ByteViewText(*sheet.TermBox, 3), QStringLiteral("\u00B7"));
}

// A character of several bytes is drawn centred over their cells, within them.
TEST(ByteView, ACharacterStandsOverTheCellsOfItsBytes)
{
    TBoxHost h(140);
    for (std::uint8_t b : {0xE4, 0xB8, 0xAD}) // 中
        h.box.AddChar(b);
    h.box.PaintAll();
    const QImage shot = h.box.Bitmap().toImage();
    int left = shot.width(), right = -1;
    for (int y = TTermBox::RowHeight - 20; y < TTermBox::RowHeight - 1; ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != qRgb(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LE(left, right) << "nothing drawn";
    EXPECT_GE(left, 1);
    EXPECT_LE(right, 3 * TTermBox::CellWidth - 2);
    EXPECT_NEAR((left + right) / 2.0, 1.5 * TTermBox::CellWidth, 3);
}

TEST(ByteView, RowsWrapAtTheAreaWidthAndRecountWhenItNarrows)
{
    TBoxHost h(140); // ten whole cells
    EXPECT_EQ(h.box.RowCount(), 1);
    EXPECT_EQ(h.box.NextX(), 0);
    h.Add(10);
    EXPECT_EQ(h.box.RowCount(), 1);
    EXPECT_EQ(h.box.NextX(), 140);
    h.Add(1);
    EXPECT_EQ(h.box.RowCount(), 2);
    EXPECT_EQ(h.box.NextX(), 14);
    EXPECT_EQ(h.box.FindRowStart(2), 10);

    h.Add(14);         // 25 cells
    h.Resize(75, 10);  // five whole cells
    EXPECT_EQ(h.box.RowCount(), 5);
    EXPECT_EQ(h.box.NextX(), 70);
    h.Resize(13, 10);  // narrower than a cell: one per row
    EXPECT_EQ(h.box.RowCount(), 25);
}

TEST(ByteView, KeepsTwoHundredRowsAndDropsTheOldestRowWhole)
{
    TBoxHost h(140);
    h.Add(2000, 'a'); // rows 1 to 200, full
    EXPECT_EQ(h.box.RowCount(), 200);
    EXPECT_EQ(h.box.CharCount(), 2000);
    h.box.AddChar('b'); // starts row 201: the first row goes
    EXPECT_EQ(h.box.RowCount(), 200);
    EXPECT_EQ(h.box.CharCount(), 1991);
    EXPECT_EQ(h.box.Chars().back().Code, 'b');

    // A wide view meets the cell limit first.
    TBoxHost wide(14 * 250);
    wide.Add(TTermBox::MaxChars + 250);
    EXPECT_LE(wide.box.CharCount(), TTermBox::MaxChars + 250);
    EXPECT_LT(wide.box.RowCount(), TTermBox::MaxRows);
    wide.Add(250);
    EXPECT_LE(wide.box.CharCount(), TTermBox::MaxChars + 250);
}

TEST(ByteView, ScrollRangeFollowsTheRowsWhileThePositionStays)
{
    TBoxHost h(140, 20);
    h.Add(10 * 20);
    EXPECT_FALSE(h.box.ScrollBar()->isEnabled());
    h.Add(10 * 5); // 25 rows, 20 visible
    EXPECT_TRUE(h.box.ScrollBar()->isEnabled());
    EXPECT_EQ(h.box.ScrollBar()->minimum(), 1);
    EXPECT_EQ(h.box.ScrollBar()->maximum(), 6);
    EXPECT_EQ(h.box.ScrollBar()->value(), 1) << "new bytes do not move the view";

    h.box.ScrollBar()->setValue(6);
    h.Resize(140, 23); // range shrinks below the position
    EXPECT_EQ(h.box.ScrollBar()->maximum(), 3);
    EXPECT_EQ(h.box.ScrollBar()->value(), 3);

    h.box.Clear();
    h.box.AddControl('\r', 0x240D);
    h.box.PaintAll();
    QImage painted = h.box.Bitmap().toImage();
    EXPECT_EQ(painted.pixelColor(100, 3), ToQColor(0xE0E0E0)) << "hex strip";
    EXPECT_EQ(painted.pixelColor(100, 29), ToQColor(0x808080)) << "row line";
    EXPECT_EQ(painted.pixelColor(0, 27), ToQColor(0xF0F0F0)) << "control back";
    EXPECT_EQ(painted.pixelColor(100, 40), QColor(Qt::white)) << "no second row";
    h.box.Clear();
    EXPECT_FALSE(h.box.ScrollBar()->isEnabled());
    h.box.PaintAll();
    painted = h.box.Bitmap().toImage();
    for (const QPoint p : {QPoint(0, 0), QPoint(70, 15), QPoint(139, 28)})
        EXPECT_EQ(painted.pixelColor(p), QColor(Qt::white)) << p.x();
}

// The hexadecimal codes sit whole inside their grey strip: nothing of them above
// the row's top, and the line under the row above stays unbroken.
TEST(ByteView, HexCodesSitInsideTheirStrip)
{
    TBoxHost h(140, 3);
    h.Add(20, 0x8B); // two full rows of "8B", the code with the most ink
    h.box.PaintAll();
    const QImage painted = h.box.Bitmap().toImage();
    const QColor strip = ToQColor(0xE0E0E0), line = ToQColor(0x808080);
    for (int row = 0; row < 2; ++row) {
        const int top = row * TTermBox::RowHeight;
        int inkTop = TTermBox::RowHeight, inkBottom = -1;
        for (int y = top; y < top + 10; ++y)
            for (int x = 0; x < 140; ++x)
                if (painted.pixelColor(x, y) != strip) {
                    inkTop = std::min(inkTop, y - top);
                    inkBottom = std::max(inkBottom, y - top);
                }
        EXPECT_GE(inkTop, 1) << "row " << row << ": the codes touch the row's top";
        EXPECT_LE(inkBottom, 8) << "row " << row << ": the codes reach into the cell strip";
        EXPECT_GE(inkBottom - inkTop, 3) << "row " << row << ": no codes drawn";
        for (int x = 0; x < 140; ++x)
            EXPECT_EQ(painted.pixelColor(x, top + 29), line) << "row " << row << " line at x " << x;
    }
}

// ---- terminal page -------------------------------------------------------------------

TEST(TerminalGrid, KeepsFiftyOneRowsNumberedOnAcrossTheShift)
{
    TTerminalSheet sheet(nullptr);
    TTerm term(&sheet, {});
    for (int i = 1; i <= 52; ++i)
        term.ShowReceived("#1F" + std::to_string(i) + ";", i % 2 == 0);
    term.ShowReceived("", true); // an empty frame is no row
    const QStringList frames = GridColumn(sheet.CommandRecvList, 0);
    ASSERT_EQ(frames.size(), TTerm::GridRows);
    EXPECT_EQ(frames.front(), Listed(2, QStringLiteral("#1F2;")));
    EXPECT_EQ(frames.back(), Listed(52, QStringLiteral("#1F52;")));
    const QStringList marks = GridColumn(sheet.CommandRecvList, 1);
    EXPECT_EQ(marks.front(), QStringLiteral("x"));
    EXPECT_EQ(marks[1], QString());

    term.ShowSent("#5F1;");
    EXPECT_EQ(GridColumn(sheet.CommandSendList, 0), QStringList{Listed(1, QStringLiteral("#5F1;"))});
    term.Clear();
    EXPECT_EQ(sheet.CommandRecvList->rowCount(), 0);
    term.ShowSent("#5F2;");
    EXPECT_EQ(GridColumn(sheet.CommandSendList, 0), QStringList{Listed(1, QStringLiteral("#5F2;"))});
}

// A frame too long for its column, as a frame without a blank of some 30
// characters is, shows its start on one line, elided (not the row's number
// alone, as a wrapped cell cut by the row's height did), with the whole frame
// as the cell's tooltip; one that fits shows whole, without a tooltip. Line
// ends in a frame show in boxes, as the byte view shows them, so its row stays
// one line.
TEST(TerminalGrid, ALongFrameShowsItsStartElidedAndWholeAsItsTooltip)
{
    TTerminalSheet sheet(nullptr);
    TTerm term(&sheet, {});
    const std::string longFrame = "#1S" + std::string(60, 'A') + ";";
    term.ShowReceived("#1F10;", true);
    term.ShowReceived(longFrame, false);
    term.ShowReceived("#2SA\r\nB;", false);
    term.ShowSent(longFrame);
    struct TCell {
        QTableWidget *grid;
        int row;
        QString whole, start;
    };
    const QString longText = QString::fromStdString(longFrame);
    const TCell cells[] = {
        {sheet.CommandRecvList, 0, Listed(1, QStringLiteral("#1F10;")), {}},
        {sheet.CommandRecvList, 1, Listed(2, longText), QStringLiteral("2 | '\u2068#1SAAAA")},
        {sheet.CommandRecvList, 2, QStringLiteral("3 | '\u2068#2SA\u2069\u240D\u240A\u2068B;\u2069'"), {}},
        {sheet.CommandSendList, 0, Listed(1, longText), QStringLiteral("1 | '\u2068#1SAAAA")},
    };
    for (const TCell &c : cells) {
        SCOPED_TRACE(c.whole.toStdString());
        const QTableWidgetItem *item = c.grid->item(c.row, 0);
        ASSERT_TRUE(item);
        const QString shown = TTerminalSheet::ShownText(c.grid, c.row, 0);
        EXPECT_FALSE(c.grid->wordWrap());
        EXPECT_LT(QFontMetrics(c.grid->font()).horizontalAdvance(shown), c.grid->columnWidth(0));
        if (c.start.isEmpty()) {
            EXPECT_EQ(shown, c.whole);
            EXPECT_EQ(item->toolTip(), QString());
        } else {
            EXPECT_TRUE(shown.startsWith(c.start) && shown.contains(u'\u2026')) << shown.toStdString();
            EXPECT_EQ(item->toolTip(), c.whole);
        }
    }
}

// Ctrl+C on a row of either list puts the frame on the clipboard as it came,
// read as the list reads it: its control characters, its whole length, without
// the row's number, the quotes or the marks that set it apart on the screen.
TEST(TerminalGrid, CtrlCCopiesTheFrameAsItCame)
{
    TTerminalSheet sheet(nullptr);
    sheet.resize(1000, 400);
    sheet.show();
    TTerm term(&sheet, {});
    const std::string frames[] = {
        "#25SA\x01" "B\x7F" "C\tD\rE;",
        "#1S" + std::string(60, 'x') + ";",
        "#3S\xE2\x80\xAE" "ab\xC3\xBC\xFC;", // U+202E, a UTF-8 and a Latin-1 "ü"
    };
    for (const std::string &frame : frames) {
        term.ShowReceived(frame, false);
        term.ShowSent(frame);
    }
    for (QTableWidget *grid : {sheet.CommandRecvList, sheet.CommandSendList})
        for (int row = 0; row < int(std::size(frames)); ++row) {
            SCOPED_TRACE(grid->objectName().toStdString() + " " + frames[row]);
            QGuiApplication::clipboard()->clear();
            grid->setCurrentCell(row, 0);
            QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(frames[row]));
        }
}

// A control character shows in a box of its own, as the byte view draws it, so
// "A<TAB>B" never reads as "AB" and no font shows an empty box in its place.
TEST(TerminalGrid, AControlCharacterShowsInABoxAsTheByteViewDrawsIt)
{
    TTerminalSheet sheet(nullptr);
    sheet.resize(1000, 400);
    sheet.show();
    TTerm term(&sheet, {});
    term.ShowReceived("#902SA\tB\x01" "C\x7F" "D end;", false);
    QTableWidget *grid = sheet.CommandRecvList;
    EXPECT_EQ(TTerminalSheet::ShownText(grid, 0, 0),
              QStringLiteral("1 | '\u2068#902SA\u2069\u2409\u2068B\u2069\u2401\u2068C\u2069\u2421\u2068D end;\u2069'"));
    // The boxes, left to right: their light grey back, and ink on it.
    const QImage shot = grid->viewport()->grab(grid->visualItemRect(grid->item(0, 0))).toImage();
    const QColor back = ToQColor(0xF0F0F0);
    std::vector<std::pair<int, int>> boxes; // first and last column
    for (int x = 0; x < shot.width(); ++x)
        if (shot.pixelColor(x, shot.height() / 2) == back || shot.pixelColor(x, 2) == back) {
            if (boxes.empty() || boxes.back().second != x - 1)
                boxes.push_back({x, x});
            boxes.back().second = x;
        }
    ASSERT_EQ(boxes.size(), 3u);
    for (const auto &[first, last] : boxes) {
        EXPECT_EQ(last - first + 1, TTermBox::CellWidth);
        bool ink = false;
        for (int x = first; x <= last; ++x)
            for (int y = 0; y < shot.height(); ++y)
                ink = ink || qGray(shot.pixel(x, y)) < 128;
        EXPECT_TRUE(ink) << "the box at " << first << " shows what it stands for";
    }
}

// The newest frame stays in view as frames arrive, before and after the grid is
// full, until the user scrolls up; back at the bottom, the grid follows again.
TEST(TerminalGrid, FollowsTheNewestFrameUnlessScrolledUp)
{
    TTerminalSheet sheet(nullptr);
    sheet.resize(1000, 400);
    sheet.show();
    TTerm term(&sheet, {});
    QTableWidget *grid = sheet.CommandRecvList;
    QScrollBar *bar = grid->verticalScrollBar();
    auto lastRowShown = [grid] {
        const QRect last = grid->visualItemRect(grid->item(grid->rowCount() - 1, 0));
        return grid->viewport()->rect().contains(last);
    };
    int n = 0;
    auto receive = [&](int count) {
        for (int i = 0; i < count; ++i)
            term.ShowReceived("#1F" + std::to_string(++n) + ";", false);
    };
    receive(30);
    ASSERT_GT(bar->maximum(), 0) << "the grid must be too short for 30 rows";
    EXPECT_TRUE(lastRowShown()) << "after 30 frames";
    receive(30);
    EXPECT_EQ(grid->rowCount(), TTerm::GridRows);
    EXPECT_TRUE(lastRowShown()) << "after 60 frames";

    bar->setValue(3); // the user reads older frames
    receive(5);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_FALSE(lastRowShown());

    bar->setValue(bar->maximum());
    receive(5);
    EXPECT_TRUE(lastRowShown()) << "back at the bottom";
    EXPECT_EQ(TTerminalSheet::ShownText(grid, grid->rowCount() - 1, 0), Listed(70, QStringLiteral("#1F70;")));
}

// The fastest serial line brings its bytes for a few ticks before a flush without a loss.
TEST(TerminalGrid, TheFastestOfferedLineFillsThreeTicksWithoutALoss)
{
    TTerminalSheet sheet(nullptr);
    TTerm term(&sheet, {});
    TNotifyFlags flags;
    CommHooks.Notify = &flags;
    for (int i = 0; i < 3 * TTerm::FastestBytesPerTick; ++i)
        term.AddChar('x');
    EXPECT_FALSE(flags.RecvLoss);
    EXPECT_EQ(term.CharBuffer.CountA() + term.CharBuffer.CountB(), 3 * TTerm::FastestBytesPerTick);
    ResetCommHooks();
}

// A flooding port, or a flood of frames sent, fills the page's bounded buffers;
// the adding thread is never held up by the GUI, which has not flushed
// meanwhile. The page shows the first of them, in order, and leaves the rest
// out of its views alone: those bytes and frames reached the channels and the
// line, so neither loss warning lights.
TEST(TerminalGrid, AFloodFromAnotherThreadIsBoundedAndLightsNoLossWarning)
{
    TTerminalSheet sheet(nullptr);
    TTerm term(&sheet, {});
    TNotifyFlags flags;
    CommHooks.Notify = &flags;
    const int frames = 400;
    std::thread port([&] {
        for (int i = 0; i < 2 * TTerm::CharBufferSize; ++i)
            term.AddChar(static_cast<unsigned char>('0' + i % 10));
        for (int i = 1; i <= frames; ++i) {
            term.AddReceived("#1F" + std::to_string(i) + ";", false);
            term.AddSent("#2F" + std::to_string(i) + ";");
        }
    });
    port.join();
    term.Flush();
    EXPECT_FALSE(flags.RecvLoss);
    EXPECT_FALSE(flags.SendLoss);
    EXPECT_GT(sheet.TermBox->CharCount(), 0);
    EXPECT_LT(sheet.TermBox->CharCount(), term.CharBuffer.Capacity());
    EXPECT_EQ(sheet.TermBox->Chars().front().Code, '0') << "the first bytes are kept, in order";
    EXPECT_EQ(sheet.TermBox->Chars()[1].Code, '1');
    for (auto [grid, count, channel] : {std::tuple(sheet.CommandRecvList, term.ReceivedCount, "#1F"),
                                        std::tuple(sheet.CommandSendList, term.SentCount, "#2F")}) {
        SCOPED_TRACE(channel);
        EXPECT_GT(count, TTerm::GridRows);
        EXPECT_LT(count, frames);
        EXPECT_EQ(GridColumn(grid, 0).back(), Listed(count, channel + QString::number(count) + u';'))
            << "the first frames are kept, in order";
    }
    ResetCommHooks();
}

struct TermConsPages : TShellTest
{
    TUdpPeer peer;
    int ownPort = 0;

    void TearDown() override
    {
        TPropertyEditor::SetDialogs(nullptr);
        TShellTest::TearDown();
        TCurrentProject::Reset();
    }
    QStringList ReceivedFrames() const { return GridColumn(Term->Sheet()->CommandRecvList, 0); }
};

TEST_F(TermConsPages, TheChosenPortsBytesAndFramesArriveFromItsReceiveThread)
{
    TUDPPort::NewPort(); // port 1, not chosen
    NewLoopbackPort(peer, ownPort);
    TabBar->SetTabIndex(3);
    ASSERT_EQ(MainForm->ComboPortChoice->count(), 2);
    EXPECT_TRUE(MainForm->ComboPortChoice->itemText(1).startsWith(QStringLiteral("2: ")));
    MainForm->ComboPortChoice->setCurrentIndex(1);
    EXPECT_EQ(Term->SelectedPort, 1);
    MainForm->CheckBox1->setChecked(true);
    EXPECT_TRUE(PortList[1]->TerminalPort);
    EXPECT_FALSE(PortList[0]->TerminalPort);
    EXPECT_EQ(MainForm->StatusFrame->PenColor(), 0x00FFFFu) << "active, not connected";

    HubConnect();
    ASSERT_TRUE(HubConnected());
    EXPECT_EQ(MainForm->StatusFrame->PenColor(), 0x00FF00u);
    peer.SendTo(ownPort, "#0SHi;#1F10;");
    ASSERT_TRUE(WaitFor([&] { return ReceivedFrames().size() == 2; }));
    EXPECT_EQ(ReceivedFrames(), (QStringList{Listed(1, QStringLiteral("#0SHi;")), Listed(2, QStringLiteral("#1F10;"))}));
    EXPECT_EQ(GridColumn(Term->Sheet()->CommandRecvList, 1), (QStringList{"", ""}))
        << "console off: channel 0 is not taken";
    MainForm->CheckBoxConsActive->setChecked(true);
    peer.SendTo(ownPort, "#0SHo;");
    ASSERT_TRUE(WaitFor([&] { return ReceivedFrames().size() == 3; }));
    EXPECT_EQ(GridColumn(Term->Sheet()->CommandRecvList, 1).back(), QStringLiteral("x"));
    // In the whole window too, Ctrl+C on a row copies its frame.
    QTableWidget *received = Term->Sheet()->CommandRecvList;
    received->setFocus();
    received->setCurrentCell(1, 0);
    QTest::keyClick(received, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("#1F10;"));

    EXPECT_EQ(ByteViewText(*Term->Sheet()->TermBox), QStringLiteral("#0SHi;#1F10;|#0SHo;|"))
        << "a datagram ends with a bar";

    ASSERT_TRUE(HubSend(QStringLiteral("#7F1;"), 7));
    EXPECT_EQ(peer.Receive(), "#7F1;");
    ASSERT_TRUE(WaitFor([] { return Term->Sheet()->CommandSendList->rowCount() == 1; }));
    EXPECT_EQ(GridColumn(Term->Sheet()->CommandSendList, 0).front(), Listed(1, QStringLiteral("#7F1;")));

    // Switching off ends the echo: nothing is queued while it is off.
    MainForm->CheckBox1->setChecked(false);
    EXPECT_FALSE(PortList[1]->TerminalPort);
    EXPECT_EQ(MainForm->StatusFrame->PenColor(), 0xB4B4B4u);
    peer.SendTo(ownPort, "#1F11;");
    ASSERT_TRUE(WaitFor([] { return ChannelValue(1) == 11; }));
    EXPECT_EQ(Term->CharBuffer.CountA() + Term->CharBuffer.CountB(), 0);

    // Another port clears the page.
    MainForm->ComboPortChoice->setCurrentIndex(0);
    EXPECT_EQ(Term->Sheet()->CommandRecvList->rowCount(), 0);
    EXPECT_EQ(Term->Sheet()->TermBox->CharCount(), 0);
}

// Frames faster than the list takes them all reach the channels: the list keeps
// up to its bound and leaves the rest out, which is no packet lost, so the
// receive-loss warning stays out.
TEST_F(TermConsPages, AFloodOfFramesReachesTheChannelsAndLightsNoWarning)
{
    NewLoopbackPort(peer, ownPort);
    TabBar->SetTabIndex(3);
    MainForm->CheckBox1->setChecked(true);
    HubConnect();
    ASSERT_TRUE(HubConnected());
    const int frames = 1000;
    std::string datagram;
    for (int i = 1; i <= frames; ++i)
        datagram += "#1F" + std::to_string(i) + ";";
    peer.SendTo(ownPort, datagram);
    ASSERT_TRUE(WaitFor([] { return ChannelValue(1) == frames; }));
    ASSERT_TRUE(WaitFor([] { return Term->ReceivedBuffer.CountA() + Term->ReceivedBuffer.CountB() == 0; }));
    EXPECT_LT(Term->ReceivedCount, frames) << "the list keeps up to its bound";
    EXPECT_GE(Term->ReceivedCount, Term->ReceivedBuffer.Capacity() - 1);
    ASSERT_TRUE(WaitFor([] { return Term->Sheet()->TermBox->CharCount() > 0; }));
    Notify.Show();
    EXPECT_FALSE(MainForm->LabelNotifyRecvLoss->isEnabled());
    EXPECT_FALSE(MainForm->LabelNotifySendLoss->isEnabled());
}

// A device's "ü" reads the same in the byte view as in the frame list: as "ü" when
// it comes as UTF-8, and as U+FFFD in both when it comes as Latin-1.
TEST_F(TermConsPages, BothViewsReadAReceivedTextAlike)
{
    NewLoopbackPort(peer, ownPort);
    TabBar->SetTabIndex(3);
    MainForm->CheckBox1->setChecked(true);
    HubConnect();
    ASSERT_TRUE(HubConnected());
    const struct {
        std::string frame;
        QString read;
    } cases[] = {{"#5S\xC3\xBC;", QStringLiteral("#5S\u00FC;")}, {"#5S\xFC;", QStringLiteral("#5S\uFFFD;")}};
    for (const auto &c : cases) {
        Term->Clear();
        peer.SendTo(ownPort, c.frame);
        ASSERT_TRUE(WaitFor([&] { return ReceivedFrames().size() == 1; }));
        EXPECT_EQ(ReceivedFrames().front(), Listed(1, c.read));
        EXPECT_EQ(ByteViewText(*Term->Sheet()->TermBox), c.read + u'|') << "a datagram ends with a bar";
    }
}

// ---- console page --------------------------------------------------------------------

TEST_F(TermConsPages, ConsoleShowsChannelZeroLineByLineAndRecordsEachRun)
{
    TFileAnswer dialogs;
    TPropertyEditor::SetDialogs(&dialogs);
    MainForm->CheckBoxConsActive->setChecked(true);
    MainForm->CheckBoxConsRec->setChecked(true);
    Cons->RecFile.clear(); // "record.dat" in the project folder, here the working folder
    EXPECT_EQ(MainForm->ConsStatusFrame->PenColor(), 0x00FFFFu);
    HubConnect();
    ASSERT_TRUE(Cons->RecOpen);
    EXPECT_EQ(MainForm->ConsRecStatusFrame->PenColor(), 0x00FF00u);

    // Frames arrive on a receive thread; the memo and the file follow on the GUI thread.
    std::thread receiver([] {
        for (const char *frame : {"#0SEins\\n;", "#0SA\\nB\\nC;", "#0F12,3;", "#0SZwei;"})
            Terminal->ParseMessage(frame, nullptr, true);
    });
    receiver.join();
    ASSERT_TRUE(WaitFor([] { return MainForm && MemoLines(Cons->Sheet()->Memo1).size() == 4 &&
                                    MemoLines(Cons->Sheet()->Memo1).back().endsWith(u"Zwei"); }));
    EXPECT_EQ(MemoLines(Cons->Sheet()->Memo1), (QStringList{"Eins", "A", "B", "C12,3Zwei"}))
        << "the first line starts with the first text";
    Cons->ProcessText("xNo\\n"); // neither F nor S
    Cons->ProcessText("sEnd\r");
    EXPECT_EQ(MemoLines(Cons->Sheet()->Memo1).mid(3), (QStringList{"C12,3ZweiEnd", ""}));

    HubDisconnect();
    EXPECT_FALSE(Cons->RecOpen);
    const QString first = ReadFile(folder.File("record.dat"));
    const QRegularExpression header(QStringLiteral("^--- \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d\\.\\d\\d ---$"));
    QStringList lines = first.split(u'\n');
    ASSERT_EQ(lines.size(), 6) << first.toStdString();
    EXPECT_TRUE(header.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(lines.mid(1), (QStringList{"Eins", "A", "B", "C12,3ZweiEnd", ""}));

    // The next run appends after an empty line; a new file name starts afresh. A
    // line the device has not ended when the record closes is ended there.
    HubConnect();
    Terminal->ParseMessage("#0SDrei;", nullptr, true);
    HubDisconnect();
    lines = ReadFile(folder.File("record.dat")).split(u'\n');
    ASSERT_EQ(lines.size(), 9) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[5], QString());
    EXPECT_TRUE(header.match(lines[6]).hasMatch()) << lines[6].toStdString();
    EXPECT_EQ(lines.mid(7), (QStringList{"Drei", ""}));

    dialogs.name = folder.File("log2.txt");
    Call(Hooks().ConsChooseRecordFile);
    EXPECT_EQ(dialogs.asked.Title, QStringLiteral("Datei"));
    EXPECT_EQ(Cons->RecFile, dialogs.name.toStdString()) << "outside the project folder: full name";
    HubConnect();
    Terminal->ParseMessage("#0SVier;", nullptr, true);
    dialogs.name = folder.File("refused.txt");
    Call(Hooks().ConsChooseRecordFile); // refused while the file is open
    EXPECT_EQ(Cons->RecFile, folder.File("log2.txt").toStdString());
    MainForm->CheckBoxConsRec->setChecked(false); // closes at once, what is queued only shows
    EXPECT_FALSE(Cons->RecOpen);
    EXPECT_EQ(ReadFile(folder.File("log2.txt")).count(u'\n'), 1) << "only the header";
    EXPECT_TRUE(MemoLines(Cons->Sheet()->Memo1).back().endsWith(u"Vier"));
    HubDisconnect();

    // A file that cannot be opened leaves the run and the memo going; the record
    // status frame shows the failure instead of "recording", until the run ends.
    Cons->RecFile = folder.File("missing/log.txt").toStdString();
    MainForm->CheckBoxConsRec->setChecked(true);
    HubConnect();
    ASSERT_TRUE(HubConnected());
    EXPECT_FALSE(Cons->RecOpen);
    EXPECT_TRUE(Cons->RecActive);
    EXPECT_EQ(MainForm->ConsRecStatusFrame->PenColor(), 0x0000FFu);
    Terminal->ParseMessage("#0SFuenf;", nullptr, true);
    ASSERT_TRUE(WaitFor([] { return MemoLines(Cons->Sheet()->Memo1).back().endsWith(u"Fuenf"); }));
    HubDisconnect();
    EXPECT_EQ(MainForm->ConsRecStatusFrame->PenColor(), 0x00FFFFu);
}

// The record file gets the bytes as they arrived, whatever their encoding; only
// the memo decodes them.
TEST_F(TermConsPages, TheRecordFileKeepsTheBytesAsTheyArrived)
{
    MainForm->CheckBoxConsActive->setChecked(true);
    MainForm->CheckBoxConsRec->setChecked(true);
    Cons->RecFile.clear();
    HubConnect();
    ASSERT_TRUE(Cons->RecOpen);
    Cons->ProcessText("S\xE4\\n\xC3\xA4 x\xFF");
    HubDisconnect();
    QFile f(folder.File("record.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith(" ---\n\xE4\n\xC3\xA4 x\xFF\n")) << bytes.toHex().toStdString();
    const QStringList lines = MemoLines(Cons->Sheet()->Memo1);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("\uFFFD"));
    EXPECT_EQ(lines[1], QStringLiteral("\u00E4 x\uFFFD"));
}

// A line ends at a line-end marker and at a line feed, in the memo as in the
// record file; a carriage return before the last marker stays in the line,
// shown as a blank in the memo and kept as it came in the record file. Only
// after the last marker does a carriage return end a line. A line separator
// (U+2028) ends no line in either: the memo shows it as a blank.
TEST_F(TermConsPages, TheMemoBreaksItsLinesWhereTheRecordFileDoes)
{
    struct TCase {
        const char *text;
        QStringList memo;
        const char *record;
    };
    const TCase cases[] = {
        {"SA\rB\\nC", {"A B", "C"}, "A\rB\nC"},
        {"SA\nB\\nC", {"A", "B", "C"}, "A\nB\nC"},
        {"SA\\nB\\nC", {"A", "B", "C"}, "A\nB\nC"},
        {"SA\\nB\rC", {"A", "B", "C"}, "A\nB\nC"},
        {"SA\rB", {"A", "B"}, "A\nB"},
        {"SA\r\\nB\nC\\n", {"A ", "B", "C", ""}, "A\r\nB\nC\n"},
        {"S\\n\\n", {"", "", ""}, "\n\n"},
        {"SA\u2028B\\nC\u2028", {"A B", "C "}, "A\u2028B\nC\u2028"},
    };
    MainForm->CheckBoxConsActive->setChecked(true);
    MainForm->CheckBoxConsRec->setChecked(true);
    Cons->RecFile.clear();
    HubConnect();
    ASSERT_TRUE(Cons->RecOpen);
    QByteArray record;
    for (const TCase &c : cases) {
        Cons->ClearView();
        Cons->ProcessText(c.text);
        EXPECT_EQ(MemoLines(Cons->Sheet()->Memo1), c.memo) << ::testing::PrintToString(std::string(c.text));
        Cons->ProcessText("S\\n"); // each case on lines of its own in the record file
        record += QByteArray(c.record) + '\n';
    }
    HubDisconnect();
    QFile f(folder.File("record.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith(" ---\n" + record)) << bytes.toStdString();
}

// The memo's document would start a paragraph at U+2029 and a frame at U+FDD0 and
// U+FDD1; they show as replacement characters, so the memo keeps its 201 lines.
TEST_F(TermConsPages, ParagraphAndFrameMarksInADeviceTextAddNoMemoLines)
{
    Cons->SetActive(true);
    for (int i = 0; i < 300; ++i)
        Cons->ProcessText("Sa\u2029b\uFDD0c\uFDD1d\\n");
    EXPECT_EQ(Cons->Sheet()->Memo1->document()->blockCount(), TCons::MemoLines);
    const QStringList lines = MemoLines(Cons->Sheet()->Memo1);
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("a\uFFFDb\uFFFDc\uFFFDd"));
}

// The project or the settings can name any file as the record file: one outside the
// project folder is emptied only when the user says yes; one the user picked in the
// record-file dialog, which asks before replacing, needs no further question.
TEST_F(TermConsPages, ARecordFileOutsideTheProjectFolderIsEmptiedOnlyWhenConfirmed)
{
    TFileAnswer dialogs;
    TPropertyEditor::SetDialogs(&dialogs);
    TFileConsent::Clear();
    QTemporaryDir other;
    const QString kept = other.filePath(QStringLiteral("kept.txt"));
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep\n");
    }
    Cons->RecFile = kept.toStdString();
    MainForm->CheckBoxConsRec->setChecked(true);
    HubConnect();
    EXPECT_FALSE(Cons->RecOpen);
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].contains(kept));
    EXPECT_EQ(MainForm->ConsRecStatusFrame->PenColor(), 0x0000FFu);
    HubDisconnect();
    EXPECT_EQ(ReadFile(kept), QStringLiteral("keep\n"));

    dialogs.name = kept;
    Call(Hooks().ConsChooseRecordFile);
    HubConnect();
    EXPECT_TRUE(Cons->RecOpen);
    EXPECT_EQ(MainForm->ConsRecStatusFrame->PenColor(), 0x00FF00u);
    HubDisconnect();
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(ReadFile(kept).count(u'\n'), 1) << "only the header";

    // A file that takes no more bytes shows as failed as soon as they are written.
    dialogs.confirm = true;
    Cons->RecFile = other.filePath(QStringLiteral("full.txt")).toStdString();
    HubConnect();
    EXPECT_EQ(MainForm->ConsRecStatusFrame->PenColor(), 0x00FF00u);
    {
        TFileSizeLimit full(0);
        Cons->ProcessText("SVoll\\n");
        Cons->Flush();
    }
    EXPECT_EQ(MainForm->ConsRecStatusFrame->PenColor(), 0x0000FFu);
    HubDisconnect();
}

// A record file that is a named pipe, in the project folder (no question) or
// outside it, with a reader at its other end or none, is a file that cannot be
// opened: the connect neither waits nor asks, nothing reaches the pipe, and
// the record status shows the failure.
TEST_F(TermConsPages, APipeAsRecordFileIsRefusedWithoutWaiting)
{
    TFileAnswer dialogs;
    dialogs.confirm = true;
    TPropertyEditor::SetDialogs(&dialogs);
    TFileConsent::Clear();
    QTemporaryDir project, other;
    UseProjectFolder(project.path().toStdString() + "/");
    MainForm->CheckBoxConsRec->setChecked(true);
    for (const QString &pipe : {project.filePath(QStringLiteral("rec.pipe")), other.filePath(QStringLiteral("rec.pipe"))})
        for (bool reader : {false, true}) {
            SCOPED_TRACE(pipe.toStdString() + (reader ? " with a reader" : ""));
            const std::string name = pipe.toStdString();
            ::unlink(name.c_str());
            ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
            const int peer = reader ? ::open(name.c_str(), O_RDONLY | O_NONBLOCK) : -1;
            Cons->RecFile = name;
            EXPECT_TRUE(ReturnsWithoutPeer(name, [] { HubConnect(); }));
            EXPECT_FALSE(Cons->RecOpen);
            EXPECT_EQ(MainForm->ConsRecStatusFrame->PenColor(), 0x0000FFu);
            HubDisconnect();
            if (peer >= 0) {
                char c;
                EXPECT_EQ(::read(peer, &c, 1), 0) << "something was written into the pipe";
                ::close(peer);
            }
        }
    EXPECT_TRUE(dialogs.questions.isEmpty()) << dialogs.questions.join(u'|').toStdString();
}

// Once anything was recorded, later openings append. A record file outside the
// project folder that a project brings is not appended to either unless the user
// says yes.
TEST_F(TermConsPages, ARecordFileOutsideTheProjectFolderIsAppendedToOnlyWhenConfirmed)
{
    TFileAnswer dialogs;
    TPropertyEditor::SetDialogs(&dialogs);
    TFileConsent::Clear();
    NewLoopbackPort(peer, ownPort);
    MainForm->CheckBoxConsRec->setChecked(true);
    Cons->RecFile.clear(); // record.dat in the project folder
    HubConnect();
    ASSERT_TRUE(HubConnected());
    EXPECT_TRUE(Cons->RecOpen);
    HubDisconnect();
    EXPECT_TRUE(dialogs.questions.isEmpty());

    QTemporaryDir other;
    const QString kept = other.filePath(QStringLiteral("kept.txt"));
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep\n");
    }
    std::string name = kept.toStdString();
    TProjectGeneralSettings::GetInstance()->SetConsoleRecFile(name); // as a project load sets it
    HubConnect();
    ASSERT_TRUE(HubConnected());
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_FALSE(Cons->RecOpen);
    EXPECT_EQ(MainForm->ConsRecStatusFrame->PenColor(), 0x0000FFu);
    Cons->ProcessText("SNein\\n");
    HubDisconnect();
    EXPECT_EQ(ReadFile(kept), QStringLiteral("keep\n"));

    dialogs.confirm = true;
    for (const char *text : {"SJa\\n", "SWieder\\n"}) { // the second run asks no more
        HubConnect();
        EXPECT_TRUE(Cons->RecOpen);
        Cons->ProcessText(text);
        HubDisconnect();
    }
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(dialogs.askedWhileConnected, 0) << "asked before the port connects";
    const QStringList lines = ReadFile(kept).split(u'\n');
    ASSERT_EQ(lines.size(), 8) << ReadFile(kept).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("keep")) << "appended to, not emptied";
    EXPECT_EQ(lines[3], QStringLiteral("Ja"));
    EXPECT_EQ(lines[6], QStringLiteral("Wieder"));
}

// A record file named in a project folder of its own, with a folder beside
// it; the dialogs answer the questions, and nothing is approved yet.
struct ConsRecordFile : TermConsPages
{
    TFileAnswer dialogs;
    QTemporaryDir project, other;

    void SetUp() override
    {
        TermConsPages::SetUp();
        TPropertyEditor::SetDialogs(&dialogs);
        TFileConsent::Clear();
        NewLoopbackPort(peer, ownPort);
        UseProjectFolder(project.path().toStdString() + "/");
    }
};

// A record file named in the project folder that is a link to a file outside
// it not made yet is asked about, naming that file; a no makes nothing there.
TEST_F(ConsRecordFile, ARecordFileLinkedOutOfTheProjectFolderIsMadeOnlyWhenConfirmed)
{
    const QString target = other.filePath(QStringLiteral("log.txt"));
    ASSERT_EQ(::symlink(target.toUtf8().constData(), project.filePath(QStringLiteral("log.txt")).toUtf8().constData()), 0);
    Cons->RecFile = "log.txt";
    MainForm->CheckBoxConsRec->setChecked(true);
    HubConnect();
    ASSERT_TRUE(HubConnected());
    EXPECT_FALSE(Cons->RecOpen);
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].contains(target)) << dialogs.questions[0].toStdString();
    HubDisconnect();
    EXPECT_FALSE(QFileInfo::exists(target));

    dialogs.confirm = true;
    HubConnect();
    EXPECT_TRUE(Cons->RecOpen);
    HubDisconnect();
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(ReadFile(target).count(u'\n'), 1) << "the header";
}

// A yes to the record file's question holds for the file it named: the name
// linked to another file outside the project folder is asked about again, and
// so is every file once the project is loaded again.
TEST_F(ConsRecordFile, AYesToTheRecordFileHoldsForTheFileItNamedUntilAProjectIsLoaded)
{
    const QString a = other.filePath(QStringLiteral("a.txt")), victim = other.filePath(QStringLiteral("victim.txt"));
    for (const QString &name : {a, victim}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious\n");
    }
    const std::string link = project.filePath(QStringLiteral("c.txt")).toStdString();
    auto linkTo = [&](const QString &target) {
        ::unlink(link.c_str());
        return ::symlink(target.toUtf8().constData(), link.c_str()) == 0;
    };
    Cons->RecFile = "c.txt";
    MainForm->CheckBoxConsRec->setChecked(true);
    ASSERT_TRUE(linkTo(a));
    dialogs.confirm = true;
    HubConnect();
    ASSERT_TRUE(HubConnected());
    EXPECT_TRUE(Cons->RecOpen);
    HubDisconnect();
    ASSERT_EQ(dialogs.questions.size(), 1);

    ASSERT_TRUE(linkTo(victim));
    dialogs.confirm = false;
    HubConnect();
    EXPECT_FALSE(Cons->RecOpen);
    HubDisconnect();
    ASSERT_EQ(dialogs.questions.size(), 2) << "the name leads to another file now";
    EXPECT_TRUE(dialogs.questions[1].contains(victim)) << dialogs.questions[1].toStdString();
    EXPECT_EQ(ReadFile(victim), QStringLiteral("precious\n"));

    dialogs.confirm = true;
    HubConnect();
    EXPECT_TRUE(Cons->RecOpen);
    HubDisconnect();
    EXPECT_EQ(dialogs.questions.size(), 3);

    const QString saved = project.filePath(QStringLiteral("p.pelm"));
    {
        QFile f(saved);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PMGENERAL\nconsoleRecActive true\nconsoleRecFile \"c.txt\"\n");
    }
    ASSERT_TRUE(FileHandling->OpenNamed(saved.toStdString()));
    dialogs.confirm = false;
    HubConnect(); // the load took the port: the question comes all the same
    EXPECT_EQ(dialogs.questions.size(), 4);
    HubDisconnect();
    EXPECT_TRUE(ReadFile(victim).startsWith(QStringLiteral("precious\n")));
}

// The console record resolves a name as the recorder does, as the system
// resolves it: ".." after a linked folder leaves the folder the link leads to.
// The question names that file and the name as written.
TEST_F(ConsRecordFile, ARecordFileNameThroughALinkedFolderIsTheFileTheSystemWrites)
{
    ASSERT_TRUE(QDir(other.path()).mkdir(QStringLiteral("sub")));
    ASSERT_EQ(::symlink(other.filePath(QStringLiteral("sub")).toUtf8().constData(),
                        project.filePath(QStringLiteral("lnk")).toUtf8().constData()),
              0);
    const QString written = other.filePath(QStringLiteral("x1.dat"));
    Cons->RecFile = "lnk/../x1.dat";
    MainForm->CheckBoxConsRec->setChecked(true);
    HubConnect();
    ASSERT_TRUE(HubConnected());
    EXPECT_FALSE(Cons->RecOpen);
    HubDisconnect();
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].contains(project.filePath(QStringLiteral("lnk/../x1.dat"))))
        << dialogs.questions[0].toStdString();
    EXPECT_TRUE(dialogs.questions[0].contains(written)) << dialogs.questions[0].toStdString();

    dialogs.confirm = true;
    HubConnect();
    EXPECT_TRUE(Cons->RecOpen);
    HubDisconnect();
    EXPECT_EQ(ReadFile(written).count(u'\n'), 1) << "the header";
    EXPECT_FALSE(QFileInfo::exists(project.filePath(QStringLiteral("x1.dat"))));
}

TEST_F(TermConsPages, TheMemoKeepsTwoHundredAndOneLines)
{
    Cons->SetActive(true);
    for (int i = 1; i <= 250; ++i) {
        const std::string n = std::to_string(i);
        Cons->ProcessText("S" + n + "\\n");
    }
    const QStringList lines = MemoLines(Cons->Sheet()->Memo1);
    ASSERT_EQ(lines.size(), TCons::MemoLines);
    EXPECT_EQ(lines.front(), QStringLiteral("51")) << "the first 50 lines dropped out";
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("250"));
    EXPECT_EQ(lines.back(), QString());
    Call(Hooks().ConsClearView);
    EXPECT_EQ(Cons->Sheet()->Memo1->Text(), QString());
}

// A line longer than a row of the memo shows on rows of at most RowLength
// characters, none parting a character from its mark or cutting a surrogate
// pair, also where a row would end between them; it reads and copies as the
// line that came, and counts as one of the lines the memo keeps.
TEST_F(TermConsPages, ALongLineShowsFoldedAndReadsAndCopiesAsItCame)
{
    // After "x", a row's end falls between the two halves of each pair.
    const QString pairs[] = {QStringLiteral("e\u0301"), QStringLiteral("\U0001F600")};
    Cons->SetActive(true);
    for (const QString &pair : pairs) {
        SCOPED_TRACE(pair.toStdString());
        const QString line = u'x' + pair.repeated(2 * TConsoleMemo::RowLength);
        const std::string text = (u'S' + line + QStringLiteral("\\n")).toStdString();
        Cons->ClearView();
        for (int i = 0; i <= TCons::MemoLines; ++i)
            Cons->ProcessText(text);
        TConsoleMemo *memo = Cons->Sheet()->Memo1;
        const QStringList lines = MemoLines(memo);
        ASSERT_EQ(lines.size(), TCons::MemoLines);
        EXPECT_TRUE(lines.front() == line) << "the memo does not read the line that came";
        EXPECT_EQ(lines.back(), QString());
        EXPECT_GT(memo->document()->blockCount(), 4 * (TCons::MemoLines - 1)) << "not folded";
        for (QTextBlock row = memo->document()->begin(); row.isValid(); row = row.next()) {
            const QString shown = row.text();
            ASSERT_LE(shown.size(), TConsoleMemo::RowLength) << "row " << row.blockNumber();
            ASSERT_TRUE(shown.isEmpty() || (!shown.front().isLowSurrogate() && !shown.front().isMark()))
                << "row " << row.blockNumber() << " starts within a character";
        }
        // From the first line's third row into the second line: where a row
        // stands in the text that came, counting the rows' lengths.
        const auto offset = [&](int block, int column) {
            int at = 0, inLine = 0;
            for (QTextBlock row = memo->document()->begin(); row.blockNumber() < block; row = row.next()) {
                at += int(row.text().size());
                inLine += int(row.text().size());
                if (inLine == line.size()) {
                    ++at; // the line feed
                    inLine = 0;
                }
            }
            return at + column;
        };
        QTextCursor selection(memo->document());
        selection.setPosition(memo->document()->findBlockByNumber(2).position() + 3);
        selection.setPosition(memo->document()->findBlockByNumber(6).position() + 5, QTextCursor::KeepAnchor);
        memo->setTextCursor(selection);
        memo->copy();
        const QString copied = QGuiApplication::clipboard()->text();
        const QString expected = (line + u'\n').repeated(2).mid(offset(2, 3), offset(6, 5) - offset(2, 3));
        EXPECT_TRUE(copied == expected) << "what is copied is not the text that came";
        memo->selectAll();
        memo->copy();
        EXPECT_TRUE(QGuiApplication::clipboard()->text() == lines.join(u'\n'));
    }
}

TEST_F(TermConsPages, TheProjectsGeneralSettingsTickTheConsoleBoxes)
{
    TProjectGeneralSettings *g = TProjectGeneralSettings::GetInstance();
    bool on = true;
    g->SetConsoleActive(on);
    g->SetConsoleRecActive(on);
    EXPECT_TRUE(MainForm->CheckBoxConsActive->isChecked());
    EXPECT_TRUE(MainForm->CheckBoxConsRec->isChecked());
    EXPECT_TRUE(Cons->Active && Cons->RecActive);
    EXPECT_EQ(MainForm->ConsStatusFrame->PenColor(), 0x00FFFFu);
    EXPECT_FALSE(Cons->RecOpen) << "no run, no file";
    TFont font;
    g->GetConsoleFont(font);
    EXPECT_EQ(font.Color, 0xECFFFFu);
    font.Color = 0x0000FF;
    g->SetConsoleFont(font);
    EXPECT_EQ(MainForm->ConsFontColor->BrushColor(), 0x0000FFu);
    TColor back = 0x112233;
    g->SetConsoleBackColor(back);
    EXPECT_EQ(Cons->BackColor(), 0x112233u);
    EXPECT_EQ(MainForm->ConsBackColor->BrushColor(), 0x112233u);
}

// Older files hold the memo's own font with size 0; it reads back as the memo's
// default height, and is written back in points.
TEST_F(TermConsPages, AConsoleFontWithoutSizeKeepsTheMemosHeightAndIsWrittenInPoints)
{
    TProjectGeneralSettings *g = TProjectGeneralSettings::GetInstance();
    TFLSet *set = TProjectGeneralSettings::LoadSet();
    auto written = [&] {
        TFLWriter w;
        set->SaveSet(w, g);
        const std::string text = w.Text();
        const std::size_t at = text.find("consoleFont ");
        return at == std::string::npos ? std::string("<missing>") : text.substr(at, text.find('\n', at) - at);
    };
    EXPECT_EQ(written(), "consoleFont name=\"Lucida Console\" size=13 color=$00ECFFFF");
    int expected = 0;
    set->ReadEntryLine(g, "consoleFont name=\"DejaVu Sans Mono\" size=0 color=$000000FF", expected);
    QPlainTextEdit *memo = Cons->Sheet()->Memo1;
    EXPECT_EQ(memo->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(memo->font().pixelSize(), 17);
    EXPECT_EQ(Cons->MemoFont().Color, 0x0000FFu);
    EXPECT_EQ(written(), "consoleFont name=\"DejaVu Sans Mono\" size=13 color=$000000FF");
    set->ReadEntryLine(g, "consoleFont name=\"DejaVu Sans Mono\" size=20 color=$000000FF", expected);
    EXPECT_EQ(memo->font().pointSize(), 20);
    EXPECT_EQ(written(), "consoleFont name=\"DejaVu Sans Mono\" size=20 color=$000000FF");
}

// ---- console record: the queue, a tick's texts, a full disk, a file taken away --------

namespace {

// The record file's bytes after its first header line.
QByteArray RecordAfterHeader(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    const QByteArray all = f.readAll();
    return all.mid(all.indexOf('\n') + 1);
}

} // namespace

// A tick shows and records every text that came since the last at once: the
// memo and the record end as one text after the other leaves them, whether the
// texts came one by one or many to a tick through a port's receive thread; so
// also when more lines came than the memo keeps, and with a character split
// between two texts.
TEST_F(TermConsPages, ATickGivesWhatTheTextsOneByOneGive)
{
    // Count lines, each in two texts.
    auto lines = [](int count) {
        std::vector<std::string> texts;
        for (int i = 1; i <= count; ++i) {
            texts.push_back("SZeile " + std::to_string(i));
            texts.push_back("S.\\n");
        }
        return texts;
    };
    // The memo holds one line before; it keeps MemoLines.
    const std::vector<std::pair<const char *, std::vector<std::string>>> cases = {
        {"mixed", {"SEins\\n", "SA\\nB\\nC", "F12,3", "SZwei", "xNo\\n", "SEnd\r", "S\xC3", "S\xA4\\n", "Srest"}},
        {"as many lines as the memo keeps", lines(TCons::MemoLines - 1)},
        {"one more", lines(TCons::MemoLines)},
        {"two more", lines(TCons::MemoLines + 1)},
        {"many more", lines(1000)},
    };
    NewLoopbackPort(peer, ownPort);
    MainForm->CheckBoxConsActive->setChecked(true);
    MainForm->CheckBoxConsRec->setChecked(true);
    int files = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        const std::vector<std::string> &texts = c.second;
        QStringList memo[2];
        QByteArray record[2];
        for (int way = 0; way < 2; ++way) {
            Cons->RecFile = "record" + std::to_string(++files) + ".txt";
            Cons->ClearView();
            HubConnect();
            ASSERT_TRUE(Cons->RecOpen);
            Cons->ProcessText("S(start)"); // the memo's last line goes on
            if (way == 0) {
                for (const std::string &text : texts)
                    Cons->ProcessText(text);
            } else {
                std::string datagram;
                for (const std::string &text : texts)
                    datagram += "#0" + text + ";";
                peer.SendTo(ownPort, datagram + "#1F" + std::to_string(texts.size()) + ";");
                ASSERT_TRUE(WaitFor([&] { return ChannelValue(1) == double(texts.size()); }));
                Cons->Flush();
            }
            memo[way] = MemoLines(Cons->Sheet()->Memo1);
            HubDisconnect();
            record[way] = RecordAfterHeader(Cons->RecordFileName());
            Terminal->ResetValues();
        }
        EXPECT_EQ(memo[1], memo[0]);
        EXPECT_EQ(record[1], record[0]);
        EXPECT_LE(memo[0].size(), TCons::MemoLines);
    }
}

// A line the device never ends is broken in the memo where the record file
// breaks it, once it holds MaxLine bytes: neither holds a line without end,
// and the memo's lines are the record's, whether the texts came one by one or
// all to one tick.
TEST_F(TermConsPages, ALineTheDeviceNeverEndsIsBrokenInTheMemoWhereTheRecordBreaksIt)
{
    constexpr std::size_t PieceBytes = 4000;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < 3 * TCons::MaxLine / PieceBytes; ++i)
        texts.push_back("S" + std::string(PieceBytes, char('a' + i % 26)));
    texts.push_back("S\\n");
    MainForm->CheckBoxConsActive->setChecked(true);
    MainForm->CheckBoxConsRec->setChecked(true);
    for (const bool oneTick : {false, true}) {
        SCOPED_TRACE(oneTick ? "all to one tick" : "one by one");
        Cons->RecFile = oneTick ? "tick.txt" : "each.txt";
        Cons->ClearView();
        HubConnect();
        ASSERT_TRUE(Cons->RecOpen);
        for (const std::string &text : texts)
            oneTick ? void(Cons->AddText(text)) : Cons->ProcessText(text);
        Cons->Flush();
        HubDisconnect();
        const QStringList record = QString::fromUtf8(RecordAfterHeader(Cons->RecordFileName())).split(u'\n');
        const QStringList memo = MemoLines(Cons->Sheet()->Memo1);
        // Lengths first: a failure shows them, not the lines.
        auto lengths = [](const QStringList &lines) {
            std::vector<qsizetype> n;
            for (const QString &line : lines)
                n.push_back(line.size());
            return n;
        };
        EXPECT_EQ(lengths(memo), lengths(record));
        EXPECT_TRUE(memo == record) << "the memo's lines are not the record's";
        ASSERT_EQ(memo.size(), 4) << "two lines broken where they reached MaxLine, the rest, and the empty last";
        for (const QString &line : memo.mid(0, 2)) {
            EXPECT_GE(std::size_t(line.size()), TCons::MaxLine);
            EXPECT_LT(std::size_t(line.size()), TCons::MaxLine + PieceBytes);
        }
    }
}

// Every text of a port that delivers far faster than the 100 ms tick takes
// them waits for the tick; only beyond MaxQueuedTexts is a text dropped, which
// lights the receive-loss warning and shows on the record status frame.
TEST_F(TermConsPages, TheQueueKeepsEveryTextOfAFastPortUntilTheTick)
{
    MainForm->CheckBoxConsActive->setChecked(true);
    MainForm->CheckBoxConsRec->setChecked(true);
    Cons->RecFile = "fast.txt";
    HubConnect();
    ASSERT_TRUE(Cons->RecOpen);
    auto receive = [](int count) {
        std::thread([count] {
            for (int i = 1; i <= count; ++i)
                Terminal->ParseMessage("#0S" + std::to_string(i) + "\\n;", nullptr, true);
        }).join();
        Cons->Flush();
    };
    receive(100000);
    EXPECT_FALSE(Notify.RecvLoss);
    EXPECT_EQ(MainForm->ConsRecStatusFrame->PenColor(), 0x00FF00u);
    const QStringList memo = MemoLines(Cons->Sheet()->Memo1);
    EXPECT_EQ(memo[memo.size() - 2], QStringLiteral("100000"));

    receive(TCons::MaxQueuedTexts + 10);
    EXPECT_TRUE(Notify.RecvLoss);
    EXPECT_EQ(MainForm->ConsRecStatusFrame->PenColor(), 0x0000FFu);
    EXPECT_EQ(MainForm->ConsRecStatusFrame->toolTip(), ulinefile::slinefilequeuefull.Text()) << "and says why";
    HubDisconnect();
    const QStringList lines = ReadFile(Cons->RecordFileName()).split(u'\n');
    ASSERT_EQ(lines.size(), 1 + 100000 + TCons::MaxQueuedTexts + 1 + 1);
    EXPECT_EQ(lines[100000], QStringLiteral("100000"));
    EXPECT_EQ(lines[100001], QStringLiteral("1"));
    EXPECT_EQ(lines[lines.size() - 2], QString::number(TCons::MaxQueuedTexts + 1)) << "the first texts are kept";
}

// A record file removed or renamed during a run: the lines that follow go to a
// file made anew at its path, under a header of its own; where it cannot be
// made, the lines are lost, shown on the record status frame and by the
// record-loss warning.
TEST_F(TermConsPages, ARecordFileRemovedOrRenamedDuringARunIsMadeAnew)
{
    QTemporaryDir project;
    UseProjectFolder(project.path().toStdString() + "/");
    const QString path = project.filePath(QStringLiteral("log.txt"));
    const QString moved = project.filePath(QStringLiteral("old.txt"));
    Cons->RecFile = "log.txt";
    MainForm->CheckBoxConsRec->setChecked(true);
    HubConnect();
    ASSERT_TRUE(Cons->RecOpen);
    Cons->ProcessText("SEins\\n");
    ASSERT_TRUE(QFile::rename(path, moved));
    Cons->ProcessText("SZwei\\n");
    EXPECT_EQ(RecordAfterHeader(moved), QByteArray("Eins\n"));
    EXPECT_EQ(RecordAfterHeader(path), QByteArray("Zwei\n"));
    EXPECT_TRUE(ReadFile(path).startsWith(QStringLiteral("--- "))) << "a new file has no empty line first";
    EXPECT_EQ(MainForm->ConsRecStatusFrame->PenColor(), 0x00FF00u);

    ASSERT_TRUE(QDir(project.path()).removeRecursively());
    Cons->ProcessText("SDrei\\n");
    EXPECT_EQ(MainForm->ConsRecStatusFrame->PenColor(), 0x0000FFu);
    EXPECT_TRUE(Notify.RecordLoss);
    HubDisconnect();
}

// The console record and a recorder that both write "record.dat" (the
// console's empty name, the recorder's default): the console, which opens
// first at a run start, keeps the file, and the recorder takes nothing and
// says why. Switched on during a run while a recorder writes the file, the
// console record is refused and its status frame says why.
TEST_F(TermConsPages, TheConsoleRecordAndARecorderNeverWriteOneFile)
{
    QTemporaryDir project;
    UseProjectFolder(project.path().toStdString() + "/");
    TPMFileRec *rec = TPMFileRec::ElemCreate();
    Cons->RecFile.clear();
    MainForm->CheckBoxConsRec->setChecked(true);
    HubConnect();
    ASSERT_TRUE(HubConnected());
    EXPECT_TRUE(Cons->RecOpen);
    EXPECT_FALSE(rec->FileOpen);
    EXPECT_TRUE(rec->FileFailed);
    EXPECT_EQ(rec->FileLabel->toolTip(), FullText(rec->FileLabel) + u'\n' + ulinefile::slinefileinuse.Text());
    Cons->ProcessText("SEins\\n");
    HubDisconnect();
    EXPECT_EQ(RecordAfterHeader(project.filePath(QStringLiteral("record.dat"))), QByteArray("Eins\n"));

    MainForm->CheckBoxConsRec->setChecked(false);
    HubConnect();
    EXPECT_TRUE(rec->FileOpen);
    MainForm->CheckBoxConsRec->setChecked(true);
    EXPECT_FALSE(Cons->RecOpen);
    EXPECT_EQ(MainForm->ConsRecStatusFrame->PenColor(), 0x0000FFu);
    EXPECT_EQ(MainForm->ConsRecStatusFrame->toolTip(), ulinefile::slinefileinuse.Text());
    HubDisconnect();
    EXPECT_TRUE(RecordAfterHeader(project.filePath(QStringLiteral("record.dat"))).startsWith("Eins\n"))
        << "the recorder that took the file appended to the console's record";
    delete rec;
}

// A recorder writes "record.dat" in a run without the console record; the
// console record, switched on before the next run, opens first and takes the
// file, which it never opened since the start: it appends to the recorder's
// rows, and the recorder, refused, leaves the file as it is.
TEST_F(TermConsPages, AConsoleRecordThatTakesARecordersFileAppendsToIt)
{
    QTemporaryDir project;
    UseProjectFolder(project.path().toStdString() + "/");
    TPMFileRec *rec = TPMFileRec::ElemCreate();
    std::string source = "#3";
    rec->SetSource(source);
    CompileAll();
    Cons->RecFile.clear();
    HubConnect();
    ASSERT_TRUE(rec->FileOpen);
    Terminal->ParseMessage("#3F7;", nullptr, true);
    HubDisconnect();
    const QString file = project.filePath(QStringLiteral("record.dat"));
    ASSERT_TRUE(ReadFile(file).endsWith(QStringLiteral("\n1 7\n"))) << ReadFile(file).toStdString();

    MainForm->CheckBoxConsRec->setChecked(true);
    HubConnect();
    EXPECT_TRUE(Cons->RecOpen);
    EXPECT_FALSE(rec->FileOpen);
    Cons->ProcessText("SEins\\n");
    HubDisconnect();
    const QStringList lines = ReadFile(file).split(u'\n');
    ASSERT_EQ(lines.size(), 6) << ReadFile(file).toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("1 7"));
    EXPECT_EQ(lines[2], QString()) << "the console's record parts from the rows before";
    EXPECT_EQ(lines[4], QStringLiteral("Eins"));
    delete rec;
}

// The record file's dialog starts in the project folder, with the record's
// name: accepting it keeps the record there. A project without a file starts
// it in the last project's folder.
TEST_F(TermConsPages, TheRecordFileDialogStartsInTheProjectFolder)
{
    TFileAnswer dialogs;
    TPropertyEditor::SetDialogs(&dialogs);
    QTemporaryDir project;
    UseProjectFolder(project.path().toStdString() + "/");
    Cons->RecFile = "log.txt";
    dialogs.name = project.filePath(QStringLiteral("log.txt"));
    Call(Hooks().ConsChooseRecordFile);
    EXPECT_EQ(dialogs.asked.InitialDir, project.filePath(QStringLiteral("log.txt")));
    EXPECT_EQ(Cons->RecFile, "log.txt");

    TCurrentProject::Discard();
    Call(Hooks().ConsChooseRecordFile);
    EXPECT_EQ(dialogs.asked.InitialDir, project.filePath(QStringLiteral("log.txt")));
}

struct ConsoleRecordOnASmallDisk : TermConsPages, ::testing::WithParamInterface<TSmallDisk::TKind>
{
};

// A device sends console lines, each in two texts, while the disk that holds
// the project fills and frees, twice, and a second run starts on a full disk.
// The record holds whole lines only, with no empty line standing for a lost
// one, each header on a line of its own after an empty line, every line sent
// while there was room, and it ends with a whole line; a loss shows on the
// record status frame and lights the record-loss warning.
TEST_P(ConsoleRecordOnASmallDisk, KeepsWholeLinesAndGoesOnOnceThereIsRoom)
{
    TSmallDisk disk(GetParam());
    if (!disk.Ready())
        GTEST_SKIP() << "no file system can be mounted here";
    UseProjectFolder(disk.Folder() + "/");
    const std::string path = disk.Folder() + "/ConsoleLog.txt";
    Cons->RecFile = "ConsoleLog.txt";
    MainForm->CheckBoxConsRec->setChecked(true);
    // Some 60 bytes a line: a hundred of them pass the page a full disk leaves a file.
    auto line = [](int n) { return "console line " + std::to_string(n) + " " + std::string(40, '.'); };
    int sent = 0;
    std::set<int> due; // sent while there was room
    auto firstHalf = [&](bool room) {
        ++sent;
        if (room)
            due.insert(sent);
        Terminal->ParseMessage("#0S" + line(sent).substr(0, 6) + ";", nullptr, true);
    };
    auto secondHalf = [&] { Terminal->ParseMessage("#0S" + line(sent).substr(6) + "\\n;", nullptr, true); };
    auto send = [&](int count, bool room) {
        for (int i = 0; i < count; ++i) {
            firstHalf(room);
            secondHalf();
        }
        Cons->Flush();
    };

    HubConnect();
    ASSERT_TRUE(Cons->RecOpen);
    send(5, true);
    firstHalf(false); // the line the disk fills in
    Cons->Flush();
    disk.Fill(path);
    secondHalf();
    send(100, false);
    EXPECT_EQ(MainForm->ConsRecStatusFrame->PenColor(), 0x0000FFu);
    EXPECT_EQ(MainForm->ConsRecStatusFrame->toolTip(),
              qt_error_string(GetParam() == TSmallDisk::SizeLimit ? EFBIG : ENOSPC))
        << "the system's reason";
    EXPECT_TRUE(Notify.RecordLoss);
    EXPECT_FALSE(Notify.RecvLoss);
    disk.Free();
    send(5, true);
    disk.Fill(path);
    send(100, false);
    disk.Free();
    send(3, true);
    Terminal->ParseMessage("#0SEnde;", nullptr, true); // not ended by the device
    HubDisconnect();

    disk.Fill(path);
    HubConnect();
    EXPECT_TRUE(Cons->RecOpen);
    send(3, false);
    disk.Free();
    send(3, true);
    HubDisconnect();

    const QString content = ReadFile(QString::fromStdString(path));
    ASSERT_TRUE(content.endsWith(u'\n')) << content.right(80).toStdString();
    const QStringList lines = content.left(content.size() - 1).split(u'\n');
    const QRegularExpression header(QStringLiteral("^--- \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d\\.\\d\\d ---$"));
    std::set<int> recorded;
    int headers = 0, last = 0;
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i) + ": " + lines[i].toStdString());
        if (header.match(lines[i]).hasMatch()) {
            ++headers;
            EXPECT_TRUE(i == 0 || lines[i - 1].isEmpty());
        } else if (lines[i].isEmpty()) {
            EXPECT_TRUE(i + 1 < lines.size() && header.match(lines[i + 1]).hasMatch());
        } else if (lines[i] != QStringLiteral("Ende")) {
            const int n = lines[i].section(u' ', 2, 2).toInt();
            EXPECT_EQ(lines[i].toStdString(), line(n));
            EXPECT_GT(n, last);
            last = n;
            recorded.insert(n);
        }
    }
    EXPECT_EQ(headers, 2);
    EXPECT_EQ(lines.count(QStringLiteral("Ende")), 1);
    for (int n : due)
        EXPECT_TRUE(recorded.count(n)) << "line " << n << " was sent while there was room";
    EXPECT_LT(recorded.size(), std::size_t(sent)) << "the full disk took no line?";
}

INSTANTIATE_TEST_SUITE_P(Disks, ConsoleRecordOnASmallDisk,
                         ::testing::Values(TSmallDisk::SizeLimit, TSmallDisk::RealFileSystem),
                         [](const auto &info) {
                             return info.param == TSmallDisk::SizeLimit ? "SizeLimit" : "RealFileSystem";
                         });
