#include "uFileHandling.h"

#include "uFileConsent.h"
#include "uFileLoader.h"
#include "uLangStrings.h"

#include "uEditMode.h"
#include "uGlobalSettings.h"
#include "uGraphicTools.h"
#include "uHubLink.h"
#include "uInit.h"
#include "uMain.h"
#include "uPMPorts.h"
#include "uPropertyEditor.h"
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
                                   "Fehler beim Speichern: Datei kann nicht geöffnet werden.");
const TResString sfilemsgwriteerror("ufilehandling.sfilemsgwriteerror",
                                    "Fehler beim Speichern: Die Datei konnte nicht geschrieben werden (%1). "
                                    "Eine vorhandene Datei bleibt unverändert.");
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
    auto *D = new QFileDialog(Owner, QString(), QDir::currentPath(), ProjectFilter());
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

// The chosen file's full name, or empty when the dialog was cancelled.
std::string RunDialog(QFileDialog *D)
{
    if (D->exec() != QDialog::Accepted || D->selectedFiles().isEmpty())
        return {};
    return D->selectedFiles().front().toStdString();
}

// A project opened or saved by name takes the place of the one the settings
// remembered.
void ForgetRememberedProject()
{
    if (TGlobalSettings *G = TGlobalSettings::Instance())
        G->RememberedProject.clear();
}

// Writes the project to LastProjectFile; a failed save keeps the old file and
// says what failed: opening the file, or writing it (a full disk).
bool SaveProject()
{
    bool Ok = false;
    TFileLoad::SaveProject(Ok);
    if (Ok)
        ForgetRememberedProject();
    else if (TFileLoad::SaveWriteError.isEmpty())
        TFileHandling::ShowError(ufilehandling::sfilemsgsaveerror);
    else
        TFileHandling::ShowError(ufilehandling::sfilemsgwriteerror.Text().arg(Isolated(TFileLoad::SaveWriteError)));
    return Ok;
}

} // namespace

TFileHandling::TFileHandling(QWidget *Owner)
    : OpenDialog(MakeDialog(Owner, QFileDialog::AcceptOpen)),
      SaveDialog(MakeDialog(Owner, QFileDialog::AcceptSave))
{
    OpenDialog->setWindowTitle(ufilehandling::sfileopen);
    SaveDialog->setWindowTitle(ufilehandling::sfilesave);
}

void TFileHandling::SetInitialFolder(const QString &Folder)
{
    OpenDialog->setDirectory(Folder);
    SaveDialog->setDirectory(Folder);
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
    if (!LastProjectFile.empty())
        SetCaption(true);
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
    LastProjectFile.clear();
    // What the user allowed the project before to write holds for no other.
    TFileConsent::Clear();
    if (TabBar)
        TabBar->SetTabIndex(1);
    SetCaption(false);
}

bool TFileHandling::OpenNamed(const std::string &Name, const std::string &Folder)
{
    NewProject();
    LastProjectFile = Name;
    ProjectPath = Folder;
    bool Ok = false;
    TFileLoad::LoadProject(Ok);
    // Forgetting the name keeps a later Save from overwriting the file that
    // was not loaded with the little that was read.
    if (Ok) {
        ForgetRememberedProject();
    } else {
        LastProjectFile.clear();
        ShowError(TFileLoad::OpenErrorText(QString::fromStdString(Name)));
    }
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
        OpenNamed(Name, ExtractPath(Name));
}

void TFileHandling::SaveAs()
{
    const std::string Name = RunDialog(SaveDialog);
    if (!Name.empty()) {
        LastProjectFile = Name;
        ProjectPath = ExtractPath(Name);
        SaveProject();
        SetCaption(true);
    }
    TPropertyEditor::Hide();
}

void TFileHandling::Save()
{
    if (LastProjectFile.empty()) {
        SaveAs();
        return;
    }
    SaveProject();
    TPropertyEditor::Hide();
}

// The extension goes, a point in a folder name stays.
QString TFileHandling::CaptionText(bool Named)
{
    if (!Named)
        return AppTitle;
    const std::string Rel = MakeRelative(LastProjectFile);
    const std::size_t Dot = Rel.find_last_of('.');
    const std::size_t Sep = Rel.find_last_of("/\\");
    const bool HasExt = Dot != std::string::npos && (Sep == std::string::npos || Dot > Sep);
    const QString Stem = QString::fromStdString(HasExt ? Rel.substr(0, Dot) : Rel);
    return Stem.left(MaxCaptionChars) + QStringLiteral(" - ") + AppTitle;
}

