#include "uFileHandling.h"

#include "uCurrentProject.h"
#include "uFileConsent.h"
#include "uFileLoader.h"
#include "uLangStrings.h"

#include "uEditMode.h"
#include "uGraphicTools.h"
#include "uHubLink.h"
#include "uInit.h"
#include "uMain.h"
#include "uPMControls.h"
#include "uPMPorts.h"
#include "uPropertyEditor.h"
#include "uSettledDialog.h"
#include "uSheet.h"
#include "uSheetTabs.h"
#include "uTabBar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>
#include <algorithm>

namespace ufilehandling {
const TResString sfileopen("ufilehandling.sfileopen", "Öffnen");
const TResString sfilesave("ufilehandling.sfilesave", "Speichern unter");
const TResString sfilemsgsaveerror("ufilehandling.sfilemsgsaveerror",
                                   "Fehler beim Speichern der Datei \"%1\": Sie kann nicht geöffnet werden (%2).");
const TResString sfilemsgwriteerror("ufilehandling.sfilemsgwriteerror",
                                    "Fehler beim Speichern der Datei \"%1\": Sie konnte nicht geschrieben werden "
                                    "(%2). Eine vorhandene Datei bleibt unverändert.");
const TResString sfilecutsave("ufilehandling.sfilecutsave",
                              "Die Datei \"%1\" endete beim Öffnen mitten in einer Zeile und ist vielleicht "
                              "abgeschnitten. Das Projekt, wie es gelesen wurde, darüber speichern?");
const TResString sfilefilter("ufilehandling.sfilefilter", "Pelmora Projekt");
} // namespace ufilehandling

TFileHandling *FileHandling = nullptr;

std::function<void(const QString &)> TFileHandling::ShowError = [](const QString &Text) {
    ShowPlainMessage(MainForm, QMessageBox::Warning, QStringLiteral("Pelmora"), Text);
};

namespace {

const QString AppTitle = QStringLiteral("Pelmora");
constexpr int MaxCaptionChars = 32;

QString ProjectFilter()
{
    return ufilehandling::sfilefilter.Text() + QStringLiteral(" (*.pelm)");
}

// How the side bar is fitted: while the dialog is open it only grows, so that a
// user's wider side bar stays; as the dialog opens it takes its own width, also
// where Qt gave it a narrower or wider one kept from an earlier run.
enum class TSideBarFit { Grow, Exact };

// The list's columns after the name as wide as their texts (the name keeps its
// width), and the side bar as wide as its places' names, up to half the room it
// shares with the list.
void FitColumns(QFileDialog *D, TSideBarFit Fit = TSideBarFit::Grow)
{
    if (auto *List = D->findChild<QTreeView *>())
        for (int Column = 1; Column < List->header()->count(); ++Column)
            List->resizeColumnToContents(Column);
    auto *Places = D->findChild<QListView *>(QStringLiteral("sidebar"));
    auto *Split = D->findChild<QSplitter *>();
    if (!Places || !Split || Split->count() != 2)
        return;
    const QScrollBar *Bar = Places->verticalScrollBar();
    const int Needed = Places->sizeHintForColumn(0) + 2 * Places->frameWidth() + 8 +
                       (Bar->isVisible() ? Bar->width() : 0);
    QList<int> Sizes = Split->sizes();
    const int Width = std::min(Needed, (Sizes[0] + Sizes[1]) / 2);
    if (Sizes[0] < Width || (Fit == TSideBarFit::Exact && Sizes[0] != Width)) {
        Sizes[1] += Sizes[0] - Width;
        Sizes[0] = Width;
        Split->setSizes(Sizes);
    }
}

// Fits a dialog each time it opens: Qt lays it out only then.
class TFitOnShow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show)
            FitColumns(static_cast<QFileDialog *>(Watched), TSideBarFit::Exact);
        return false;
    }
};

// Wide enough for the side bar and a list whose columns read whole.
constexpr QSize DialogSize(900, 540);

QFileDialog *MakeDialog(QWidget *Owner, QFileDialog::AcceptMode Mode)
{
    auto *D = new TSettledDialog<QFileDialog>(Owner, QString(), QDir::currentPath(), ProjectFilter());
    D->setAcceptMode(Mode);
    // The same dialog on every desktop, and one that tests can drive.
    D->setOption(QFileDialog::DontUseNativeDialog, true);
    if (Mode == QFileDialog::AcceptOpen)
        D->setFileMode(QFileDialog::ExistingFile);
    else
        D->setDefaultSuffix(QStringLiteral("pelm"));
    D->resize(DialogSize.expandedTo(D->sizeHint()));
    auto *List = D->findChild<QTreeView *>();
    auto *Model = D->findChild<QFileSystemModel *>();
    if (List && Model) {
        List->setItemDelegate(new TFileCellDelegate(List));
        QObject::connect(Model, &QFileSystemModel::directoryLoaded, D, [D] { FitColumns(D); });
    }
    D->installEventFilter(new TFitOnShow(D));
    return D;
}

// The dialog starts in the project folder, or in the last project's; the
// chosen file's full name, or empty when the dialog was cancelled.
std::string RunDialog(QFileDialog *D)
{
    if (const std::string Folder = TCurrentProject::DialogFolder(); !Folder.empty())
        D->setDirectory(QString::fromStdString(Folder));
    if (D->exec() != QDialog::Accepted || D->selectedFiles().isEmpty())
        return {};
    return D->selectedFiles().front().toStdString();
}

// Writes the project to Name, which then is the project's file; a failed save
// keeps the old file and the project's name, and says which file and what
// failed: opening it, or writing it (a full disk), in the system's words.
bool SaveProject(const std::string &Name)
{
    bool Ok = false;
    TFileLoad::SaveProject(Name, Ok);
    if (Ok)
        return true;
    const QString File = QString::fromStdString(Name);
    if (TFileLoad::SaveWriteError.isEmpty())
        TFileHandling::ShowError(ufilehandling::sfilemsgsaveerror.Text().arg(Isolated(File), Isolated(TFileLoad::SaveOpenError)));
    else
        TFileHandling::ShowError(ufilehandling::sfilemsgwriteerror.Text().arg(Isolated(File), Isolated(TFileLoad::SaveWriteError)));
    return false;
}

} // namespace

TFileHandling::TFileHandling(QWidget *Owner)
    : OpenDialog(MakeDialog(Owner, QFileDialog::AcceptOpen)),
      SaveDialog(MakeDialog(Owner, QFileDialog::AcceptSave))
{
    OpenDialog->setWindowTitle(ufilehandling::sfileopen);
    SaveDialog->setWindowTitle(ufilehandling::sfilesave);
}

QString TFileCellDelegate::Text(const QModelIndex &Index)
{
    const auto *Model = qobject_cast<const QFileSystemModel *>(Index.model());
    if (Model && Index.column() == 1 && !Model->isDir(Index))
        return QLocale().formattedDataSize(Model->size(Index));
    if (Model && Index.column() == 3)
        return QLocale().toString(Model->lastModified(Index), QLocale::ShortFormat);
    return Index.data().toString();
}

void TFileCellDelegate::initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const
{
    QStyledItemDelegate::initStyleOption(Option, Index);
    Option->text = Text(Index);
}

void TFileHandling::UpdateLanguage()
{
    OpenDialog->setWindowTitle(ufilehandling::sfileopen);
    SaveDialog->setWindowTitle(ufilehandling::sfilesave);
    for (QFileDialog *D : {OpenDialog, SaveDialog}) {
        D->setNameFilter(ProjectFilter());
        // The file types the list has read already are named anew in the new
        // locale, and the side bar's places ("Computer") in the new language.
        if (auto *Model = D->findChild<QFileSystemModel *>()) {
            QEvent Change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(Model, &Change);
        }
        D->setSidebarUrls(D->sidebarUrls());
        FitColumns(D);
        if (auto *List = D->findChild<QTreeView *>())
            List->viewport()->update();
    }
    // The window title holds no word of any language: it stays as it is.
}

void TFileHandling::SetCaption(bool Named)
{
    const QString Text = CaptionText(Named);
    if (MainForm)
        MainForm->setWindowTitle(Text);
}

// The general settings of the project (compile state, console) stay as they are.
void TFileHandling::NewProject()
{
    HubDisconnect();
    TEditPanel::ClearMarks();
    TPropertyEditor::Hide();
    if (ActiveSheet)
        ActiveSheet->hide();
    TPMPort::FreeAllPorts();
    for (int I = int(SheetList.size()) - 1; I >= 1; --I)
        TSheet::SheetDelete(I);
    if (!SheetList.empty()) {
        TSheet *First = SheetList.front();
        TSheet::ClearElements(First);
        if (SheetTabs)
            SheetTabs->Reset();
        ActiveSheet = First;
        First->Bckgnd->Reset();
        First->show();
    }
    FirstSheetPending = true;
    TCurrentProject::Discard();
    // What the user allowed the project before to write holds for no other.
    TFileConsent::Clear();
    if (TabBar)
        TabBar->SetTabIndex(1);
    SetCaption(false);
}

// A refused file never becomes the project's: a later Save asks for a name
// instead of writing over it, and the folder stays the one the project's
// names lie in.
bool TFileHandling::OpenNamed(const std::string &Name)
{
    NewProject();
    bool Ok = false;
    TFileLoad::LoadProject(Name, Ok);
    if (!Ok)
        ShowError(TFileLoad::OpenErrorText(QString::fromStdString(Name)));
    if (TabBar)
        TabBar->SetTabIndex(1);
    // The first tab may be selected already (a one-sheet project); its sheet is
    // shown again all the same, so the loaded instruments' overlays follow.
    if (SheetTabs && SheetTabs->TabIndex != 0)
        SheetTabs->SelectTab(0);
    else
        TSheet::SheetChange(0);
    SetCaption(Ok);
    return Ok;
}

void TFileHandling::Open()
{
    const std::string Name = RunDialog(OpenDialog);
    if (!Name.empty())
        OpenNamed(Name);
}

// The dialog asked before it let a file be replaced; a failed save leaves the
// title as it was.
void TFileHandling::SaveAs()
{
    const std::string Name = RunDialog(SaveDialog);
    if (!Name.empty() && SaveProject(Name))
        SetCaption(true);
    TPropertyEditor::Hide();
}

// A file that ended inside a line may have lost its end: writing the project
// as read over it would make that final, so the user is asked once more.
void TFileHandling::Save()
{
    const std::string Name = TCurrentProject::File();
    if (Name.empty()) {
        SaveAs();
        return;
    }
    if (!TCurrentProject::CutShort() ||
        TPropertyEditor::Dialogs().Confirm(ufilehandling::sfilecutsave.Text().arg(Isolated(QString::fromStdString(Name)))))
        SaveProject(Name);
    TPropertyEditor::Hide();
}

// The extension goes, a point in a folder name stays.
QString TFileHandling::CaptionText(bool Named)
{
    if (!Named)
        return AppTitle;
    const std::string Rel = MakeRelative(TCurrentProject::File());
    const std::size_t Dot = Rel.find_last_of('.');
    const std::size_t Sep = Rel.rfind('/');
    const bool HasExt = Dot != std::string::npos && (Sep == std::string::npos || Dot > Sep);
    const QString Stem = QString::fromStdString(HasExt ? Rel.substr(0, Dot) : Rel);
    // Window lists and scripts know the window by its title: the name is
    // isolated only where it could turn the program's name around.
    const QString Shown = CutToUnits(Stem, MaxCaptionChars);
    return (TurnsWords(Shown) ? Isolated(Shown) : Shown) + QStringLiteral(" - ") + AppTitle;
}

