/*
 * Lists which channels the instruments on all sheets read from and write to, as two sorted blocks
 * of clickable rows under bold titles. Show rebuilds both lists from the current compile. Clicking
 * a row selects it and marks every instrument that uses that channel in the hub's receiver or
 * sender list. SelectedRow is shared by all rows, and it is cleared whenever its row is deleted or
 * the table hides.
 */
#include "uChannelTable.h"

#include "uEditMode.h"
#include "uLangStrings.h"
#include "uPMControls.h"
#include "uSheet.h"
#include "uTerminal.h"
#include "uWidgetTools.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

namespace uchanneltable {
const TResString schtverwein("uchanneltable.schtverwein", "Verwendete Eingangskanäle");
const TResString schtverwaus("uchanneltable.schtverwaus", "Verwendete Ausgangskanäle");
} // namespace uchanneltable

TChannelTable *ChannelTable = nullptr;
// This is the one highlighted row across both lists, or null.
TChannelSet *SelectedRow = nullptr;

namespace {

constexpr int RowWidth = 400, RowHeight = 25;

void Paint(QWidget *W, TColor C)
{
    QPalette P = W->palette();
    P.setColor(QPalette::Window, ToQColor(C));
    W->setPalette(P);
    W->setAutoFillBackground(true);
}

QLabel *RowLabel(QWidget *Row, const QString &Text, int Width)
{
    auto *L = new QLabel(Text, Row);
    L->setTextFormat(Qt::PlainText);
    L->setGeometry(10, 2, Width, 20);
    return L;
}

// The instrument a user sees for a hub entry: an attached sub-element stands
// for its owner.
TPMElement *Shown(TCalcElement *C)
{
    auto *E = dynamic_cast<TPMElement *>(C);
    // An attached element may sit inside another attached one, so the loop climbs until it reaches
    // an unattached element or a parent that is not a TPMElement.
    while (E && E->Attached)
        E = qobject_cast<TPMElement *>(E->parentWidget());
    return E;
}

} // namespace

// ---- TChannelSet ----

TChannelSet::TChannelSet(QWidget *Parent, int Channel) : QFrame(Parent), Channel(Channel)
{
    resize(RowWidth, RowHeight);
    Paint(this, NormalColor);
    ChannelLabel = RowLabel(this, QStringLiteral("#%1").arg(Channel), 150);
    ChannelLabel->installEventFilter(this);
    setAttribute(Qt::WA_Hover);
}

void TChannelSet::SetColor(TColor C)
{
    Paint(this, C);
}

void TChannelSet::Click()
{
    // Only one row stays highlighted. The previous row goes back to its normal colour before this
    // one is selected.
    if (SelectedRow && SelectedRow != this)
        SelectedRow->SetColor(NormalColor);
    SelectedRow = this;
    SetColor(SelectedColor);
    TEditPanel::ClearMarks();
    // Without a hub, or for a channel outside its range, the row is still selected but no
    // instrument is marked.
    if (!Terminal || Channel < 0 || Channel >= int(Terminal->Kanal.size()))
        return;
    const TKanal &K = Terminal->Kanal[Channel];
    // Rows with Kind 1 look at the channel's receivers, and all other rows look at its senders.
    const auto &Users = Kind == 1 ? K.Receivers : K.Senders;
    for (int I = 0; I < Users.Count(); ++I)
        if (TPMElement *E = Shown(Users[I]))
            TEditPanel::MarkElement(E);
}

bool TChannelSet::event(QEvent *E)
{
    switch (E->type()) {
    case QEvent::Enter:
        if (SelectedRow != this)
            SetColor(HoverColor);
        break;
    case QEvent::Leave:
        if (SelectedRow != this)
            SetColor(NormalColor);
        break;
    case QEvent::MouseButtonRelease:
        if (IsClick(static_cast<QMouseEvent *>(E), this))
            Click();
        // Every release is consumed, whether or not it counts as a click.
        return true;
    default:
        break;
    }
    return QFrame::event(E);
}

// The label passes its mouse on to the row.
bool TChannelSet::eventFilter(QObject *Watched, QEvent *E)
{
    if (Watched == ChannelLabel && E->type() == QEvent::MouseButtonRelease) {
        if (IsClick(static_cast<QMouseEvent *>(E), ChannelLabel, this))
            Click();
        // Releases on the label are judged against the row and swallowed there. The label's other
        // events pass through.
        return true;
    }
    return false;
}

// ---- TChTitel ----

TChTitel::TChTitel(QWidget *Parent, const QString &Text) : QFrame(Parent)
{
    resize(RowWidth, RowHeight);
    Paint(this, TChannelSet::NormalColor);
    FLabel = RowLabel(this, Text, 350);
    QFont F = FLabel->font();
    F.setBold(true);
    FLabel->setFont(F);
}

void TChTitel::SetText(const QString &Text)
{
    FLabel->setText(Text);
}

// ---- TChSetList ----

void TChSetList::Add(QWidget *Parent, int Channel)
{
    // A channel already listed is skipped, so an instrument with a repeated channel, or several
    // instruments on one channel, give one row.
    for (TChannelSet *R : Rows)
        if (R->Channel == Channel)
            return;
    auto *R = new TChannelSet(Parent, Channel);
    R->Kind = Kind;
    R->show();
    Rows.push_back(R);
}

void TChSetList::Clear()
{
    for (TChannelSet *R : Rows) {
        // SelectedRow is cleared first, so it never points at a deleted row.
        if (SelectedRow == R)
            SelectedRow = nullptr;
        delete R;
    }
    Rows.clear();
}

void TChSetList::Sort()
{
    std::sort(Rows.begin(), Rows.end(),
              [](const TChannelSet *A, const TChannelSet *B) { return A->Channel < B->Channel; });
}

void TChSetList::Layout(int Top)
{
    for (TChannelSet *R : Rows) {
        R->move(0, Top);
        // Rows are stacked with a one-pixel gap. For example, rows laid out from 26 land at 26, 52
        // and 78.
        Top += R->height() + 1;
    }
}

// ---- TChannelTable ----

TChannelTable::TChannelTable(QWidget *Rows, QWidget *Area) : FRows(Rows), FArea(Area)
{
    InTitle = new TChTitel(Rows, uchanneltable::schtverwein);
    OutTitle = new TChTitel(Rows, uchanneltable::schtverwaus);
    InTitle->move(0, 0);
}

TChannelTable::~TChannelTable()
{
    InList.Clear();
    OutList.Clear();
}

void TChannelTable::Show()
{
    InList.Clear();
    OutList.Clear();
    CompileAll(); // while connected, the last compile's channels stay
    const std::vector<TPMElement *> All = TSheet::AllElements();
    for (TPMElement *E : All)
        if (E->SourceOK)
            for (int I = 0; I < E->ChannelSet.Count(); ++I)
                InList.Add(FRows, E->ChannelSet[I]);
    for (TPMElement *E : All)
        if (E->SourceOK && E->OutChannel != 0)
            OutList.Add(FRows, E->OutChannel);
    InList.Sort();
    InList.Layout(26);
    // With input rows at 26, 52 and 78, the last row's bottom is 102, so the output title goes to
    // 105 and its rows start at 131. With no input rows, it goes to 27.
    const int OutTop = InList.Rows.empty() ? 27 : InList.Rows.back()->geometry().bottom() + 1 + 2;
    OutTitle->move(0, OutTop);
    OutList.Sort();
    OutList.Layout(OutTop + 26);
    // With no output rows, the area ends one row height below the output title.
    const int Bottom = OutList.Rows.empty() ? OutTop + RowHeight : OutList.Rows.back()->geometry().bottom() + 1;
    FRows->resize(RowWidth, Bottom);
    FArea->show();
    FArea->raise();
}

void TChannelTable::Hide()
{
    FArea->hide();
    // Row colours are not reset here, because the next Show deletes and rebuilds every row.
    SelectedRow = nullptr;
}

void TChannelTable::UpdateLanguage()
{
    InTitle->SetText(uchanneltable::schtverwein);
    OutTitle->SetText(uchanneltable::schtverwaus);
}
