#include "uFileHandling.h"

#include "uFileLoader.h"

#include "uEditMode.h"
#include "uHubLink.h"
#include "uInit.h"
#include "uMain.h"
#include "uPMPorts.h"
#include "uPropertyEditor.h"
#include "uSheet.h"
#include "uTabBar.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

const QString AppTitle = QStringLiteral("Pelmora");
constexpr int MaxCaptionChars = 32;

QFileDialog *MakeDialog(QWidget *Owner, const QString &Title, QFileDialog::AcceptMode Mode)
{
    auto *D = new QFileDialog(Owner, Title, QDir::currentPath(), QStringLiteral("Pelmora Projekt (*.pelm)"));
    D->setAcceptMode(Mode);
    D->setOption(QFileDialog::DontUseNativeDialog, true);
    if (Mode == QFileDialog::AcceptOpen)
        D->setFileMode(QFileDialog::ExistingFile);
    else
        D->setDefaultSuffix(QStringLiteral("pelm"));
    return D;
}

void Warn(const QString &Text)
{
    QMessageBox::warning(MainForm, QStringLiteral("Pelmora"), Text);
}

void ShowEditPageAndFirstSheet()
{
    if (TabBar)
        TabBar->SetTabIndex(1);
    TSheet::SheetChange(0);
}

} // namespace

TFileHandling::TFileHandling(QWidget *Owner)
    : OpenDialog(MakeDialog(Owner, QStringLiteral("Öffnen"), QFileDialog::AcceptOpen)),
      SaveDialog(MakeDialog(Owner, QStringLiteral("Speichern unter"), QFileDialog::AcceptSave))
{
}

void TFileHandling::SetInitialFolder(const QString &Folder)
{
    OpenDialog->setDirectory(Folder);
    SaveDialog->setDirectory(Folder);
}

void TFileHandling::SetCaption(bool Named)
{
    const QString Text = CaptionText(Named);
    if (MainForm)
        MainForm->setWindowTitle(Text);
}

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
        TSheet::ClearElements(SheetList.front());
        ActiveSheet = SheetList.front();
        ActiveSheet->Bckgnd->Reset();
        ActiveSheet->show();
    }
    FirstSheetPending = true;
    LastProjectFile.clear();
    if (TabBar)
        TabBar->SetTabIndex(1);
    SetCaption(false);
}

// A failed load forgets the file name, so a later Save cannot overwrite the
// unreadable file with what little was read.
void TFileHandling::Open()
{
    if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty())
        return;
    const std::string Name = OpenDialog->selectedFiles().front().toStdString();
    NewProject();
    LastProjectFile = Name;
    ProjectPath = ExtractPath(Name);
    bool Ok = false;
    TFileLoad::LoadProject(Ok);
    if (!Ok) {
        Warn(QStringLiteral("Fehler beim Öffnen der Datei."));
        LastProjectFile.clear();
    }
    ShowEditPageAndFirstSheet();
    SetCaption(Ok);
}

void TFileHandling::SaveAs()
{
    if (SaveDialog->exec() == QDialog::Accepted && !SaveDialog->selectedFiles().isEmpty()) {
        LastProjectFile = SaveDialog->selectedFiles().front().toStdString();
        ProjectPath = ExtractPath(LastProjectFile);
        bool Ok = false;
        TFileLoad::SaveProject(Ok);
        SetCaption(true);
        if (!Ok)
            Warn(QStringLiteral("Fehler beim Speichern: Datei kann nicht geöffnet werden."));
    }
    TPropertyEditor::Hide();
}

void TFileHandling::Save()
{
    if (LastProjectFile.empty()) {
        SaveAs();
        return;
    }
    bool Ok = false;
    TFileLoad::SaveProject(Ok);
    if (!Ok)
        Warn(QStringLiteral("Fehler beim Speichern: Datei kann nicht geöffnet werden."));
    TPropertyEditor::Hide();
}

std::string TFileHandling::ExtractPath(const std::string &Name)
{
    const std::size_t P = Name.find_last_of("/\\");
    return P == std::string::npos ? std::string() : Name.substr(0, P + 1);
}

std::string TFileHandling::MakeRelative(const std::string &Name)
{
    const std::string Folder = ExtractPath(Name);
    if (!Folder.empty() && Folder == ProjectPath)
        return Name.substr(Folder.size());
    return Name;
}

std::string TFileHandling::MakeAbsolute(const std::string &Name)
{
    if (Name.empty() || !ExtractPath(Name).empty())
        return Name;
    return ProjectPath + Name;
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

QString TFileHandling::ShownFileName(const std::string &Name)
{
    const QString N = QString::fromStdString(Name);
    if (Name.empty() || ExtractPath(Name).empty())
        return N;
    return QFileInfo(N).absoluteFilePath();
}
