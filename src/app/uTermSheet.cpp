#include "uTermSheet.h"

#include "uGraphicTools.h"
#include "uHubLink.h"
#include "uInit.h"
#include "uLangStrings.h"
#include "uMain.h"
#include "uShape.h"
#include "uShellHooks.h"
#include "uTermBox.h"
#include "uWidgetTools.h"

#include "uPMPorts.h"
#include "uTrace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <thread>
#include <vector>

TTerm *Term = nullptr;

namespace {

// A control byte shows as its Unicode control picture, DEL as its own.
char16_t ControlPicture(std::uint8_t c)
{
    return c == 127 ? char16_t(0x2421) : char16_t(0x2400 + c);
}

const TResString kTexts[] = {
    {"tterminalsheet.labelcommandrecv.caption", "Empfangene Befehle"},
    {"tterminalsheet.labelcommandrecvmark.caption", "verarbeitet"},
    {"tterminalsheet.labelcommandsend.caption", "Gesendete Befehle"},
};

QString Text(const char *component)
{
    return FormText(QStringLiteral("TTerminalSheet"), QString::fromLatin1(component));
}

constexpr int RecvWidth = 326;
constexpr int SendWidth = 272;

QTableWidget *FrameGrid(QWidget *parent, const char *name, std::initializer_list<int> widths)
{
    auto *g = new QTableWidget(0, int(widths.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setWordWrap(false); // a row is one line high
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    int column = 0;
    for (int w : widths)
        g->setColumnWidth(column++, w);
    return g;
}

void HeaderCaption(TShape *header, const char *name, Qt::Alignment align)
{
    auto *l = new QLabel(Text(name), header);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(align | Qt::AlignVCenter);
    l->setGeometry(6, 0, header->width() - 12, header->height());
}

TShape *Header(QWidget *parent, int width)
{
    auto *s = new TShape(parent);
    s->setGeometry(0, 16, width, 30);
    s->SetBrushColor(0xFFFFFF);
    s->SetPenColor(0xB4B4B4);
    return s;
}

// A frame cell holds the frame as it came, decoded as the list reads it, which
// is what a copy takes; its number, which it shows before the frame, is kept
// beside it.
constexpr int FrameNumberRole = Qt::UserRole;

// One part of a frame cell as it is drawn: a text, or a control character's box.
struct TCellPiece
{
    QString Text;
    char16_t Control = 0; // the control picture the box stands for; 0 for a text
};

int PieceWidth(const TCellPiece &piece, const QFont &font)
{
    return piece.Control ? TTermBox::CellWidth : GetTextWidth(piece.Text, font);
}

// The margin Qt's item view leaves at each side of a cell's text.
int TextMargin(const QTableWidget *grid)
{
    return grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
}

// The room for a cell's text: the cell less the grid line and the margins.
int TextRoom(const QTableWidget *grid, int column)
{
    return grid->columnWidth(column) - (grid->showGrid() ? 1 : 0) - 2 * TextMargin(grid);
}

// A frame as a list shows it: its number, then between single quotes its text,
// each control character in a box of its own as the byte view draws it, which
// every font can show. Each run of text between them is isolated, so that what
// it holds moves neither a box nor the closing quote.
std::vector<TCellPiece> FramePieces(int number, const QString &frame)
{
    std::vector<TCellPiece> pieces{{QString::number(number) + QStringLiteral(" | '")}};
    QString run;
    auto endRun = [&] {
        if (!run.isEmpty())
            pieces.push_back({Isolated(run)});
        run.clear();
    };
    for (const QChar c : frame) {
        if (c.unicode() < 32 || c.unicode() == 127) {
            endRun();
            pieces.push_back({QString(), ControlPicture(std::uint8_t(c.unicode()))});
        } else {
            run += c;
        }
    }
    endRun();
    pieces.push_back({QStringLiteral("'")});
    return pieces;
}

// The pieces that fit Room pixels: all of them, or their start, ending in an
// ellipsis where the rest is left out; a text is elided as ElideText elides it,
// never cut within a number. Whole tells which.
std::vector<TCellPiece> FittedPieces(const std::vector<TCellPiece> &pieces, const QFont &font, int room,
                                     bool *whole = nullptr)
{
    int width = 0;
    for (const TCellPiece &piece : pieces)
        width += PieceWidth(piece, font);
    if (whole)
        *whole = width <= room;
    if (width <= room)
        return pieces;
    const QString ellipsis(QChar(0x2026));
    std::vector<TCellPiece> shown;
    int x = 0;
    for (const TCellPiece &piece : pieces) {
        const int w = PieceWidth(piece, font);
        if (x + w + GetTextWidth(ellipsis, font) <= room) {
            shown.push_back(piece);
            x += w;
            continue;
        }
        // The ellipsis after the text stands for what follows it.
        const QString end = ElideText(piece.Control ? ellipsis : piece.Text + ellipsis, font, room - x);
        if (!end.isEmpty())
            shown.push_back({end});
        break;
    }
    return shown;
}

std::vector<TCellPiece> ShownPieces(const QTableWidget *grid, const QTableWidgetItem *item)
{
    const QVariant number = item->data(FrameNumberRole);
    if (!number.isValid())
        return {{item->text()}};
    return FittedPieces(FramePieces(number.toInt(), item->text()), grid->font(), TextRoom(grid, item->column()));
}

// Draws a frame cell's pieces over the item's back, which the style draws.
class TFrameDelegate : public QStyledItemDelegate
{
public:
    explicit TFrameDelegate(QTableWidget *grid) : QStyledItemDelegate(grid), FGrid(grid) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QTableWidgetItem *item = FGrid->item(index.row(), index.column());
        QStyleOptionViewItem back = option;
        initStyleOption(&back, index);
        back.text.clear();
        FGrid->style()->drawControl(QStyle::CE_ItemViewItem, &back, p, FGrid);
        if (!item)
            return;
        p->save();
        const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        const QPen pen(option.palette.color(
            group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const QFontMetrics metrics(FGrid->font());
        const QRect r = option.rect;
        const int baseline = r.top() + (r.height() - metrics.height()) / 2 + metrics.ascent();
        int x = r.left() + TextMargin(FGrid);
        for (const TCellPiece &piece : ShownPieces(FGrid, item)) {
            if (piece.Control) {
                DrawControlCell(*p, piece.Control, QRect(x, r.top() + 1, TTermBox::CellWidth, r.height() - 2));
            } else {
                p->setFont(FGrid->font());
                p->setPen(pen);
                p->drawText(QPoint(x, baseline), piece.Text);
            }
            x += PieceWidth(piece, FGrid->font());
        }
        p->restore();
    }

private:
    QTableWidget *FGrid;
};

// A frame too long for its column shows its start, and the frame whole as the
// cell's tooltip. Frames are UTF-8 bytes on the wire.
QTableWidgetItem *FrameCell(const QTableWidget *grid, int number, const std::string &frame)
{
    const QString text = QString::fromUtf8(frame);
    auto *item = new QTableWidgetItem(text);
    item->setData(FrameNumberRole, number);
    bool whole = true;
    FittedPieces(FramePieces(number, text), grid->font(), TextRoom(grid, 0), &whole);
    if (!whole)
        item->setToolTip(PlainToolTip(QString::number(number) + QStringLiteral(" | '") + Isolated(text) + u'\''));
    return item;
}

// The oldest row drops out once the grid is full; the newest is at the bottom, and
// stays in view unless the user has scrolled up to read older rows.
void AppendGridRow(QTableWidget *grid, std::initializer_list<QTableWidgetItem *> cells)
{
    const QScrollBar *bar = grid->verticalScrollBar();
    const bool follow = bar->value() >= bar->maximum();
    grid->setUpdatesEnabled(false);
    if (grid->rowCount() >= TTerm::GridRows)
        grid->removeRow(0);
    const int row = grid->rowCount();
    grid->insertRow(row);
    int column = 0;
    for (QTableWidgetItem *cell : cells)
        grid->setItem(row, column++, cell);
    grid->setUpdatesEnabled(true);
    if (follow)
        grid->scrollToBottom();
}

} // namespace

QString TTerminalSheet::ShownText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    QString text;
    if (item)
        for (const TCellPiece &piece : ShownPieces(grid, item))
            text += piece.Control ? QString(QChar(piece.Control)) : piece.Text;
    return text;
}

// ---------------------------------------------------------------------------------------

TTerminalSheet::TTerminalSheet(QWidget *parent)
    : QWidget(parent), TermBox(new TTermBox(this)),
      CommandRecvList(FrameGrid(this, "CommandRecvList", {276, 24})),
      CommandSendList(FrameGrid(this, "CommandSendList", {SendWidth - 4})),
      FRecvHeader(Header(this, RecvWidth)), FSendHeader(Header(this, SendWidth))
{
    for (QTableWidget *grid : {CommandRecvList, CommandSendList})
        grid->setItemDelegateForColumn(0, new TFrameDelegate(grid));
    HeaderCaption(FRecvHeader, "LabelCommandRecv", Qt::AlignLeft);
    HeaderCaption(FRecvHeader, "LabelCommandRecvMark", Qt::AlignRight);
    HeaderCaption(FSendHeader, "LabelCommandSend", Qt::AlignLeft);
    FillBackground(this, ToQColor(0xE9DCD1));
    TermBox->setObjectName(QStringLiteral("TermBox"));
    TermBox->setGeometry(16, 16, 265, 278);
    // The grids overlap their headers by a few pixels, as designed.
    FRecvHeader->lower();
    FSendHeader->lower();
}

void TTerminalSheet::resizeEvent(QResizeEvent *)
{
    FormResize();
}

void TTerminalSheet::FormResize()
{
    const int w = width(), h = height();
    const int boxWidth = w - RecvWidth - SendWidth - 52;
    TermBox->setGeometry(16, 16, boxWidth, h - 32);
    const int recvX = 16 + boxWidth + 10;
    const int sendX = recvX + RecvWidth + 10;
    FRecvHeader->move(recvX, 16);
    FSendHeader->move(sendX, 16);
    CommandRecvList->setGeometry(recvX, 40, RecvWidth, h - 56);
    CommandSendList->setGeometry(sendX, 40, SendWidth, h - 56);
}

// ---------------------------------------------------------------------------------------

// What the buffers have no room for is left out of the page alone: the bytes
// and frames reached the channels and the line all the same, so no loss
// warning lights for them.
TTerm::TTerm(TTerminalSheet *sheet, TRibbon ribbon) : FSheet(sheet), FRibbon(ribbon) {}

// The count brackets every Add, so Clear can wait until no thread is inside one;
// an Add that finds Busy set drops its entry.
void TTerm::AddChar(unsigned char c)
{
    ++FAdding;
    if (!Busy) {
        CharBuffer.Add(static_cast<char>(c));
        Pending = true;
    }
    --FAdding;
}

// The frame's bytes went through AddChar just before, which set Pending.
void TTerm::AddReceived(const std::string &frame, bool taken)
{
    ++FAdding;
    if (!Busy)
        ReceivedBuffer.Add(frame, taken);
    --FAdding;
}

void TTerm::AddSent(const std::string &frame)
{
    ++FAdding;
    if (!Busy) {
        SentBuffer.Add(frame);
        Pending = true;
    }
    --FAdding;
}

void TTerm::WaitForAdders() const
{
    while (FAdding.load() != 0)
        std::this_thread::yield();
}

void TTerm::Flush()
{
    if (!Pending || Busy)
        return;
    Pending = false;
    FlushChars();
    FlushReceived();
    FlushSent();
}

void TTerm::FlushChars()
{
    char c;
    if (!Busy && CharBuffer.StartRead())
        while (CharBuffer.Read(c))
            ShowChar(static_cast<std::uint8_t>(c));
}

void TTerm::FlushReceived()
{
    std::string frame;
    bool taken = false;
    if (!Busy && ReceivedBuffer.StartRead())
        while (ReceivedBuffer.Read(frame, taken))
            ShowReceived(frame, taken);
}

void TTerm::FlushSent()
{
    std::string frame;
    if (!Busy && SentBuffer.StartRead())
        while (SentBuffer.Read(frame))
            ShowSent(frame);
}

void TTerm::ShowChar(std::uint8_t c)
{
    if (c < 32 || c == 127)
        FSheet->TermBox->AddControl(c, ControlPicture(c));
    else
        FSheet->TermBox->AddChar(c);
}

void TTerm::ShowReceived(const std::string &frame, bool taken)
{
    if (frame.empty() || Busy)
        return;
    ++ReceivedCount;
    QTableWidget *grid = FSheet->CommandRecvList;
    AppendGridRow(grid, {FrameCell(grid, ReceivedCount, frame), new QTableWidgetItem(taken ? QStringLiteral("x") : QString())});
}

void TTerm::ShowSent(const std::string &frame)
{
    if (frame.empty() || Busy)
        return;
    ++SentCount;
    AppendGridRow(FSheet->CommandSendList, {FrameCell(FSheet->CommandSendList, SentCount, frame)});
}

void TTerm::Clear()
{
    Busy = true;
    ProcessPendingWithoutInput();
    WaitForAdders();
    FSheet->TermBox->Clear();
    FSheet->CommandRecvList->setRowCount(0);
    FSheet->CommandSendList->setRowCount(0);
    ReceivedCount = SentCount = 0;
    CharBuffer.Clear();
    ReceivedBuffer.Clear();
    SentBuffer.Clear();
    Busy = false;
}

void TTerm::UpdateStatus()
{
    if (FRibbon.StatusFrame)
        FRibbon.StatusFrame->SetPenColor(PageStatusColor(Active));
}

// Off first, so that at no moment two ports echo; once this returns with the terminal
// off, no thread is still adding.
void TTerm::ApplyPortChoice()
{
    if (FRibbon.Active)
        Active = FRibbon.Active->isChecked();
    UpdateStatus();
    TPMPort::SelectTerminalPort(0);
    WaitForAdders();
    if (Active)
        TPMPort::SelectTerminalPort(SelectedPort + 1);
}

void TTerm::FillPortChoice()
{
    if (QComboBox *combo = FRibbon.PortChoice) {
        const QSignalBlocker block(combo); // filling is no choice of the user
        combo->hide();
        combo->clear();
        for (std::size_t i = 0; i < PortList.size(); ++i)
            combo->addItem(QString::number(i + 1) + QStringLiteral(": ") +
                           QString::fromStdString(PortList[i]->GetDescription()));
        if (SelectedPort >= combo->count())
            SelectedPort = 0;
        combo->setCurrentIndex(SelectedPort);
        combo->show();
    }
    ApplyPortChoice();
}

void TTerm::PortChoiceChange()
{
    const int index = FRibbon.PortChoice ? FRibbon.PortChoice->currentIndex() : -1;
    const std::string separator(40, '-');
    Trace(separator);
    TraceValues(" ItemIndex:", std::to_string(index), "SelectedPort:" + std::to_string(SelectedPort));
    if (index < 0 || index == SelectedPort)
        return;
    SelectedPort = index;
    Trace(separator);
    TraceValue("SelectedPort:", std::to_string(SelectedPort));
    ApplyPortChoice();
    Clear();
}

// ---------------------------------------------------------------------------------------

TTerminalSheet *CreateTermPage(TTerminalSheet *sheet)
{
    TTerm::TRibbon ribbon;
    if (MainForm)
        ribbon = {MainForm->CheckBox1, MainForm->StatusFrame, MainForm->ComboPortChoice};
    Term = new TTerm(sheet, ribbon);
    CommHooks.Term = Term;
    TShellHooks &h = Hooks();
    h.FillTermPortChoice = [] { if (Term) Term->FillPortChoice(); };
    h.TermApplyPortChoice = [] { if (Term) Term->ApplyPortChoice(); };
    h.TermClear = [] { if (Term) Term->Clear(); };
    h.TermPortChoiceChange = [] { if (Term) Term->PortChoiceChange(); };
    Term->UpdateStatus();
    Term->Clear();
    return sheet;
}

void FreeTermPage()
{
    TPMPort::SelectTerminalPort(0);
    delete Term;
    Term = nullptr;
}
