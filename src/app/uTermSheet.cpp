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
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <thread>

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

// A cell shows its text on one line, its control characters as their pictures,
// as the byte view shows them: a text too long for the column shows its start,
// elided, never cut within a number, and whole as the cell's tooltip.
QTableWidgetItem *GridCell(const QTableWidget *grid, int column, const QString &text)
{
    QString line = text;
    for (QChar &c : line)
        if (c.unicode() < 32 || c.unicode() == 127)
            c = QChar(ControlPicture(std::uint8_t(c.unicode())));
    // The room Qt's item view leaves the text: the cell less the grid line and
    // a margin at each side.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const int room = grid->columnWidth(column) - (grid->showGrid() ? 1 : 0) - 2 * margin;
    const QString shown = ElideText(line, grid->font(), room);
    auto *item = new QTableWidgetItem(shown);
    if (shown != line)
        item->setToolTip(PlainToolTip(text));
    return item;
}

// The oldest row drops out once the grid is full; the newest is at the bottom, and
// stays in view unless the user has scrolled up to read older rows.
void AppendGridRow(QTableWidget *grid, const QStringList &cells)
{
    const QScrollBar *bar = grid->verticalScrollBar();
    const bool follow = bar->value() >= bar->maximum();
    grid->setUpdatesEnabled(false);
    if (grid->rowCount() >= TTerm::GridRows)
        grid->removeRow(0);
    const int row = grid->rowCount();
    grid->insertRow(row);
    for (int column = 0; column < cells.size(); ++column)
        grid->setItem(row, column, GridCell(grid, column, cells[column]));
    grid->setUpdatesEnabled(true);
    if (follow)
        grid->scrollToBottom();
}

// Frames are UTF-8 bytes on the wire. A frame stands between single quotes,
// isolated, so that what it holds cannot move the closing quote.
QString FrameText(int number, const std::string &frame)
{
    return QString::number(number) + QStringLiteral(" | '") + Isolated(QString::fromUtf8(frame)) + u'\'';
}

} // namespace

// ---------------------------------------------------------------------------------------

TTerminalSheet::TTerminalSheet(QWidget *parent)
    : QWidget(parent), TermBox(new TTermBox(this)),
      CommandRecvList(FrameGrid(this, "CommandRecvList", {276, 24})),
      CommandSendList(FrameGrid(this, "CommandSendList", {SendWidth - 4})),
      FRecvHeader(Header(this, RecvWidth)), FSendHeader(Header(this, SendWidth))
{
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

TTerm::TTerm(TTerminalSheet *sheet, TRibbon ribbon) : FSheet(sheet), FRibbon(ribbon)
{
    auto recvLoss = [](TBufferBase &) { CommHooks.Notify->SetRecvLoss(); };
    CharBuffer.OnFull = recvLoss;
    ReceivedBuffer.OnFull = recvLoss;
    SentBuffer.OnFull = [](TBufferBase &) { CommHooks.Notify->SetSendLoss(); };
}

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
    AppendGridRow(FSheet->CommandRecvList,
                  {FrameText(ReceivedCount, frame), taken ? QStringLiteral("x") : QString()});
}

void TTerm::ShowSent(const std::string &frame)
{
    if (frame.empty() || Busy)
        return;
    ++SentCount;
    AppendGridRow(FSheet->CommandSendList, {FrameText(SentCount, frame)});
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
