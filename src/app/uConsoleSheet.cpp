#include "uConsoleSheet.h"

#include "uCurrentProject.h"
#include "uFileConsent.h"
#include "uFileHandling.h"
#include "uFileLoader.h"
#include "uHubLink.h"
#include "uInit.h"
#include "uLangStrings.h"
#include "uMain.h"
#include "uPropertyEditor.h"
#include "uSettings.h"
#include "uShape.h"
#include "uShellHooks.h"
#include "uWidgetTools.h"

#include "uTrace.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <algorithm>
#include <numeric>
#include <utility>

TCons *Cons = nullptr;

namespace {

const TColor MemoBackColor = 0x474747;
const TColor MemoFontColor = 0xECFFFF;
const TColor FrameColor = 0x6C6C6C;
const int MemoPixelSize = 17;

// The project's general settings read and write the console through this; a loaded
// value ticks the ribbon's check box as a click would.
class TConsSettingsLink : public TConsoleSettings
{
public:
    TCons::TRibbon Ribbon;

    bool Active() const override { return Cons->Active; }
    void SetActive(bool value) override
    {
        Tick(Ribbon.Active, value);
        Cons->SetActive(value);
    }
    bool RecActive() const override { return Cons->RecActive; }
    void SetRecActive(bool value) override
    {
        Tick(Ribbon.RecActive, value);
        Cons->RecActive = value;
        Cons->UpdateStatus();
    }
    std::string RecFile() const override { return Cons->RecFile; }
    void SetRecFile(const std::string &value) override { Cons->RecFile = value; }
    TFont Font() const override { return Cons->MemoFont(); }
    void SetFont(const TFont &value) override { Cons->SetMemoFont(value); }
    TColor BackColor() const override { return Cons->BackColor(); }
    void SetBackColor(TColor value) override { Cons->SetBackColor(value); }

private:
    static void Tick(QCheckBox *box, bool value)
    {
        if (box)
            box->setChecked(value);
    }
};

TConsSettingsLink SettingsLink;

// Where the next piece ends: at the next line feed, and at the next two characters
// backslash and "n"; a carriage return ends a line only after the last of them, and
// before it stays inside the piece. A line feed in the record file ends a line
// there, so it ends the memo's line too. Returns the position and the length of
// the line end; npos when there is none. Both are ASCII, so the cut never splits a
// character, whatever encoding the device uses.
std::pair<std::size_t, std::size_t> NextLineEnd(std::string_view text, std::size_t p)
{
    const std::size_t marker = text.find("\\n", p);
    if (marker == std::string_view::npos)
        return {text.find_first_of("\r\n", p), 1};
    const std::size_t feed = text.find('\n', p);
    return feed < marker ? std::pair(feed, std::size_t(1)) : std::pair(marker, std::size_t(2));
}

// A piece as the memo shows it, on the memo's last line; it breaks no line that
// the record file does not break. A carriage return and a line separator (U+2028,
// which Qt lays out as a break within the line) show as a blank, so the words they
// part stay apart. The memo's document would start a paragraph at U+2029 and a
// frame at U+FDD0 or U+FDD1, lines no line end counts, so a device could grow the
// memo without bound; they show as replacement characters.
QString MemoText(std::string_view piece)
{
    QString text = QString::fromUtf8(piece.data(), qsizetype(piece.size()));
    for (QChar &c : text)
        if (c == u'\r' || c == QChar::LineSeparator)
            c = u' ';
        else if (c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1))
            c = QChar::ReplacementCharacter;
    return text;
}

// The user state of a memo row that goes on with the line of the row before it.
constexpr int ContinuedRow = 1;

// How much of Text a row with Room characters left takes: at most Room, ending
// between two graphemes, so that no character is parted from its marks; 0 when
// not even the first grapheme fits. Whether a grapheme ends at a place depends
// on the few characters around it: one longer than Around, which only a made-up
// text holds, is cut, but never within a character.
qsizetype RowCut(QStringView text, qsizetype room)
{
    if (text.size() <= room)
        return text.size();
    if (room <= 0)
        return 0;
    constexpr qsizetype Around = 32;
    qsizetype from = std::max<qsizetype>(0, room - Around);
    if (from > 0 && text[from].isLowSurrogate())
        --from;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme,
                               text.sliced(from, std::min(text.size() - from, room - from + Around)));
    finder.setPosition(room - from);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    return from + finder.position();
}

} // namespace

// ---------------------------------------------------------------------------------------

bool TConsoleMemo::AddLines(const QString &more, const std::deque<QString> &lines, int keep)
{
    QTextCursor c(document());
    // The lines that drop out go first, in an edit of their own: one edit from
    // the first row to the last would have Qt forget the layout of every row.
    // The cursor is set, not moved: a cursor that moves lays out every row it
    // passes.
    const std::size_t had = FRows.size();
    const std::size_t surplus = std::size_t(std::max<qsizetype>(0, qsizetype(had + lines.size()) - keep));
    const bool allGo = surplus >= had;
    c.beginEditBlock();
    if (allGo) {
        c.setPosition(document()->characterCount() - 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.block().setUserState(-1);
        FRows = {1};
    } else if (surplus > 0) {
        const int rows = std::accumulate(FRows.begin(), FRows.begin() + std::ptrdiff_t(surplus), 0);
        c.setPosition(document()->findBlockByNumber(rows).position(), QTextCursor::KeepAnchor);
        c.removeSelectedText();
        FRows.erase(FRows.begin(), FRows.begin() + std::ptrdiff_t(surplus));
    }
    c.endEditBlock();
    // The rows are gathered, parted by line feeds, and go in as one text, which
    // costs Qt less than a row at a time.
    TNewRows rows{QString(), {}, document()->lastBlock().length() - 1};
    if (!allGo)
        AppendToLine(rows, more);
    // Where all went, the first line that stays goes into the one empty line left.
    const std::size_t first = allGo ? surplus - had : 0;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (!allGo || i != first)
            NewRow(rows, false);
        AppendToLine(rows, lines[i]);
    }
    const int firstNew = document()->blockCount();
    c.beginEditBlock();
    c.setPosition(document()->characterCount() - 1);
    c.insertText(rows.Text);
    c.endEditBlock();
    QTextBlock row = document()->findBlockByNumber(firstNew);
    for (const bool continued : rows.Continued) {
        row.setUserState(continued ? ContinuedRow : -1);
        row = row.next();
        if (continued)
            ++FRows.back();
        else
            FRows.push_back(1);
    }
    return !rows.Continued.empty();
}

void TConsoleMemo::AppendToLine(TNewRows &rows, QStringView text)
{
    while (!text.isEmpty()) {
        const qsizetype take = RowCut(text, RowLength - rows.Used);
        if (take == 0) {
            NewRow(rows, true);
            continue;
        }
        rows.Text += text.first(take);
        rows.Used += take;
        text = text.sliced(take);
    }
}

void TConsoleMemo::NewRow(TNewRows &rows, bool continued)
{
    rows.Text += u'\n';
    rows.Continued.push_back(continued);
    rows.Used = 0;
}

void TConsoleMemo::Clear()
{
    clear();
    FRows = {1};
}

QString TConsoleMemo::Text() const
{
    return Joined(0, document()->characterCount() - 1);
}

QString TConsoleMemo::Joined(int from, int to) const
{
    QString text;
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        if (b.position() > from && b.userState() != ContinuedRow)
            text += u'\n';
        const QString row = b.text();
        const int start = std::max(0, from - b.position());
        text += QStringView(row).sliced(start, std::min(to - b.position(), int(row.size())) - start);
    }
    return text;
}

// What is copied is the text as it came: the rows of a line joined.
QMimeData *TConsoleMemo::createMimeDataFromSelection() const
{
    const QTextCursor c = textCursor();
    auto *data = new QMimeData;
    data->setText(Joined(c.selectionStart(), c.selectionEnd()));
    return data;
}

// ---------------------------------------------------------------------------------------

TConsoleSheet::TConsoleSheet(QWidget *parent)
    : QWidget(parent), Shape1(new TShape(this)), Memo1(new TConsoleMemo(this))
{
    FillBackground(this, ToQColor(0xE9DCD1));
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->SetBrushColor(FrameColor);
    Shape1->SetPenColor(FrameColor);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setUndoRedoEnabled(false);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Lucida Console"));
    font.setPixelSize(MemoPixelSize);
    Memo1->setFont(font);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, ToQColor(MemoBackColor));
    pal.setColor(QPalette::Text, ToQColor(MemoFontColor));
    Memo1->setPalette(pal);
}

void TConsoleSheet::resizeEvent(QResizeEvent *)
{
    Shape1->setGeometry(16, 16, width() - 32, height() - 32);
    Memo1->setGeometry(24, 24, width() - 48, height() - 48);
}

// ---------------------------------------------------------------------------------------

TCons::TCons(TConsoleSheet *sheet, TRibbon ribbon)
    : FSheet(sheet), FRibbon(ribbon)
{
    TextBuffer.OnFull = [this](TBufferBase &) {
        FTextsDropped = true;
        CommHooks.Notify->SetRecvLoss();
    };
    // The samples show the colours the memo starts with.
    SetFontColor(MemoFont().Color);
    SetBackColor(BackColor());
}

TCons::~TCons() = default;

bool TCons::AddText(std::string_view text)
{
    if (!Active && !RecActive)
        return false;
    TextBuffer.Add(std::string(text));
    return true;
}

void TCons::Flush()
{
    std::string text;
    if (TextBuffer.StartRead())
        while (TextBuffer.Read(text))
            CutText(text);
    ShowCut();
    if (FTextsDropped.exchange(false) && RecActive && RecOpen) {
        FQueueLost = true;
        ShowRecLoss();
    }
}

void TCons::ProcessText(const std::string &bytes)
{
    CutText(bytes);
    ShowCut();
}

// The type letter goes; a number's text shows exactly as received. The pieces stay
// bytes as they arrived, for the record file; only the memo decodes them.
void TCons::CutText(const std::string &bytes)
{
    if (bytes.empty() || std::string_view("FSfs").find(bytes[0]) == std::string_view::npos)
        return;
    const std::string_view text(bytes);
    std::size_t p = 1;
    while (p < text.size()) {
        const auto [end, length] = NextLineEnd(text, p);
        if (end == std::string_view::npos) {
            ShowText(text.substr(p));
            return;
        }
        ShowText(text.substr(p, end - p));
        NewLine();
        p = end + length;
    }
}

// Each piece is decoded on its own, as it came, so the memo reads the same
// however the texts were gathered.
void TCons::ShowText(std::string_view piece)
{
    if (piece.empty())
        return;
    if (RecActive && RecOpen) {
        FRecordLine += piece;
        if (FRecordLine.size() >= MaxLine)
            EndRecordLine();
    } else {
        NoteUnrecorded();
    }
    if (Active) {
        (FMemo.NewLines.empty() ? FMemo.LastLine : FMemo.NewLines.back()) += MemoText(piece);
        FMemoLineBytes += piece.size();
        if (FMemoLineBytes >= MaxLine)
            NewMemoLine();
    }
}

void TCons::NewLine()
{
    if (RecActive && RecOpen)
        EndRecordLine();
    else
        NoteUnrecorded();
    if (Active)
        NewMemoLine();
}

void TCons::NewMemoLine()
{
    FMemoLineBytes = 0;
    FMemo.NewLines.emplace_back();
    if (FMemo.NewLines.size() > std::size_t(MemoLines))
        FMemo.NewLines.pop_front();
}

void TCons::ShowCut()
{
    ShowMemoLines();
    WriteRecordLines();
}

// The memo keeps its last MemoLines lines: what one line after the other would
// leave, in one edit.
void TCons::ShowMemoLines()
{
    const TMemoLines lines = std::exchange(FMemo, {});
    if (lines.LastLine.isEmpty() && lines.NewLines.empty())
        return;
    if (FSheet->Memo1->AddLines(lines.LastLine, lines.NewLines, MemoLines))
        ScrollToEnd();
}

// Recording is on, but the record file of the run could not be opened: what
// comes is lost to it.
void TCons::NoteUnrecorded()
{
    if (RecActive && RecFailed)
        CommHooks.Notify->SetRecordLoss();
}

void TCons::EndRecordLine()
{
    FRecordLines += FRecordLine;
    FRecordLines += '\n';
    FRecordLine.clear();
}

// The file takes whole lines: a line the disk has no room for is lost whole,
// shown on the record status frame and by the record-loss warning; recording
// goes on with the next line once there is room.
void TCons::WriteRecordLines()
{
    if (FRecordLines.empty())
        return;
    const std::string lines = std::exchange(FRecordLines, {});
    const std::size_t kept = FRecord.Write(lines);
    if (kept == lines.size())
        return;
    TraceValue("Lines lost", std::to_string(std::count(lines.begin() + std::ptrdiff_t(kept), lines.end(), '\n')));
    CommHooks.Notify->SetRecordLoss();
    ShowRecLoss();
}

// A loss shows at once; what it shows changes only when the reason does.
void TCons::ShowRecLoss()
{
    if (!RecFailed || FRecFailure != FRecord.LossReason(FQueueLost))
        ShowRecFailed(true);
}

void TCons::ScrollToEnd()
{
    QScrollBar *bar = FSheet->Memo1->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TCons::ClearView()
{
    FSheet->Memo1->Clear();
    FMemoLineBytes = 0;
    TextBuffer.Clear();
}

void TCons::SetActive(bool state)
{
    Active = state;
    UpdateStatus();
}

void TCons::SetRecActive(bool state)
{
    RecActive = state;
    if (state && HubConnected())
        OpenRecord();
    if (!state && RecOpen)
        CloseRecord();
    if (!state)
        RecFailed = false;
    UpdateStatus();
}

void TCons::SettleFiles()
{
    if (RecActive && !RecOpen)
        FRecord.Settle(RecordFileName().toStdString(), HowToOpen());
}

void TCons::Start()
{
    if (RecActive)
        OpenRecord();
    UpdateStatus();
}

void TCons::Stop()
{
    if (RecActive)
        CloseRecord();
    RecFailed = false;
    UpdateStatus();
}

void TCons::UpdateStatus()
{
    if (FRibbon.StatusFrame)
        FRibbon.StatusFrame->SetPenColor(PageStatusColor(Active));
    // Why the record file failed, where the user looks: on the check box and
    // on the frame around it.
    const bool failed = RecActive && RecFailed;
    const QString why = failed ? FRecFailure.Text() : QString();
    if (FRibbon.RecActive)
        TipWhenCut(FRibbon.RecActive, QString(), why);
    if (FRibbon.RecStatusFrame) {
        FRibbon.RecStatusFrame->SetPenColor(failed ? FailedFileColor : PageStatusColor(RecActive));
        TipWhenCut(FRibbon.RecStatusFrame, QString(), why);
    }
}

void TCons::ShowRecFailed(bool failed)
{
    RecFailed = failed;
    FRecFailure = failed ? FRecord.LossReason(FQueueLost) : TReason();
    UpdateStatus();
}

// ---------------------------------------------------------------------------------------

QString TCons::RecordFileName() const
{
    return QString::fromStdString(TFileHandling::RecordFilePath(RecFile));
}

// A file that cannot be opened or written is no reason to stop a run: recording stays
// on, the texts go only to the memo and the record status frame shows the failure.
// A record appended to is parted from the one before by an empty line.
void TCons::OpenRecord()
{
    if (RecOpen)
        return;
    FQueueLost = false;
    const std::string name = RecordFileName().toStdString();
    TraceValue("Filename:", name);
    auto head = [](bool empty) {
        std::string lines = empty ? "" : "\n";
        lines += TFileHandling::RecordHeaderLine().toStdString();
        return lines + '\n';
    };
    if (!FRecord.Open(name, HowToOpen(), head)) {
        Trace("File open error");
        ShowRecFailed(true);
        return;
    }
    RecOpen = true;
    RecAppend = true;
    FRecordLine.clear();
    Trace("File opened");
    ShowRecFailed(FRecord.HeadDue());
}

// The record ends with a whole line, also when the device has not ended its last.
void TCons::CloseRecord()
{
    if (!RecOpen)
        return;
    Flush();
    if (!FRecordLine.empty()) {
        EndRecordLine();
        WriteRecordLines();
    }
    Trace(FRecord.Close() ? "File closed" : "File close error");
    RecOpen = false;
}

// ---------------------------------------------------------------------------------------

void TCons::ChooseRecordFile()
{
    if (RecOpen)
        return;
    TEEFileDialog d;
    d.Kind = TEEFileDialog::Save;
    d.Title = ulangstrings::sdatei;
    const std::string folder = TCurrentProject::DialogFolder();
    d.InitialDir = (folder.empty() ? QDir::current() : QDir(QString::fromStdString(folder)))
                       .filePath(TFileHandling::ShownFileName(RecFile));
    QString name;
    if (!TPropertyEditor::Dialogs().ChooseFile(d, name))
        return;
    TFileConsent::Approve(name.toStdString());
    RecFile = TFileHandling::MakeRelative(name.toStdString());
    RecAppend = false;
}

void TCons::ChooseFontColor()
{
    TColor c = MemoFont().Color;
    if (TPropertyEditor::Dialogs().ChooseColor(c))
        SetFontColor(c);
}

void TCons::ChooseBackColor()
{
    TColor c = BackColor();
    if (TPropertyEditor::Dialogs().ChooseColor(c))
        SetBackColor(c);
}

void TCons::ChooseFont()
{
    TFont f = MemoFont();
    if (TPropertyEditor::Dialogs().ChooseFont(f))
        SetMemoFont(f);
}

TFont TCons::MemoFont() const
{
    return TFont{FSheet->Memo1->font(), FromQColor(FSheet->Memo1->palette().color(QPalette::Text))};
}

void TCons::SetMemoFont(const TFont &font)
{
    QFont f = font.Font;
    // A font stored without a size (older files held size 0 for the memo's
    // own) keeps the memo's default height.
    if (!(f.resolveMask() & QFont::SizeResolved))
        f.setPixelSize(MemoPixelSize);
    FSheet->Memo1->setFont(f);
    SetFontColor(font.Color);
}

void TCons::SetFontColor(TColor color)
{
    QPalette pal = FSheet->Memo1->palette();
    pal.setColor(QPalette::Text, ToQColor(color));
    FSheet->Memo1->setPalette(pal);
    if (FRibbon.FontColor)
        FRibbon.FontColor->SetBrushColor(color);
}

TColor TCons::BackColor() const
{
    return FromQColor(FSheet->Memo1->palette().color(QPalette::Base));
}

void TCons::SetBackColor(TColor color)
{
    QPalette pal = FSheet->Memo1->palette();
    pal.setColor(QPalette::Base, ToQColor(color));
    FSheet->Memo1->setPalette(pal);
    if (FRibbon.BackColor)
        FRibbon.BackColor->SetBrushColor(color);
}

// ---------------------------------------------------------------------------------------

TConsoleSheet *CreateConsPage(TConsoleSheet *sheet)
{
    TCons::TRibbon ribbon;
    if (MainForm)
        ribbon = {MainForm->CheckBoxConsActive, MainForm->CheckBoxConsRec, MainForm->ConsStatusFrame,
                  MainForm->ConsRecStatusFrame, MainForm->ConsFontColor, MainForm->ConsBackColor};
    Cons = new TCons(sheet, ribbon);
    SettingsLink.Ribbon = ribbon;
    CommHooks.Cons = Cons;
    TShellHooks &h = Hooks();
    h.ScrollConsoleToEnd = [] { if (Cons) Cons->ScrollToEnd(); };
    h.ConsSetActive = [](bool on) { if (Cons) Cons->SetActive(on); };
    h.ConsSetRecActive = [](bool on) { if (Cons) Cons->SetRecActive(on); };
    h.ConsClearView = [] { if (Cons) Cons->ClearView(); };
    h.ConsChooseFont = [] { if (Cons) Cons->ChooseFont(); };
    h.ConsChooseRecordFile = [] { if (Cons) Cons->ChooseRecordFile(); };
    h.ConsChooseFontColor = [] { if (Cons) Cons->ChooseFontColor(); };
    h.ConsChooseBackColor = [] { if (Cons) Cons->ChooseBackColor(); };
    Cons->UpdateStatus();
    Cons->ClearView();
    return sheet;
}

void BindConsSettings()
{
    if (TProjectGeneralSettings *s = TProjectGeneralSettings::GetInstance())
        s->BindConsole(&SettingsLink);
}

void FreeConsPage()
{
    if (TProjectGeneralSettings *s = TProjectGeneralSettings::GetInstance())
        s->BindConsole(nullptr);
    delete Cons;
    Cons = nullptr;
}
