#pragma once
// The project file commands (new, open, save as, save) with their dialogs and
// the window title that names the open project; the conversion of file names
// between their stored and full forms comes with the project-file helpers.

#include "uProjectFiles.h"

#include <QString>
#include <QStyledItemDelegate>
#include <functional>
#include <string>

class QFileDialog;
class QWidget;

class TFileHandling : public TProjectFiles {
public:
    // The dialogs belong to Owner and start in the current folder.
    explicit TFileHandling(QWidget *Owner);

    // The four file commands of the top strip (Ctrl+O opens, Ctrl+S saves).
    // The dialogs start in the project folder, or in the last project's while
    // the project shown has no file. Save writes the project's file,
    // asking first when that file may have been cut short.
    void NewProject();
    void Open();
    void SaveAs();
    void Save();
    // Discards the open project and loads Name, whose folder becomes the
    // project folder, then shows the edit page with the first sheet and names
    // the window. A failed load says why and leaves the project shown without
    // a file, under the folder and last project it had; false then.
    bool OpenNamed(const std::string &Name);
    // Dialog titles in the language now in force.
    void UpdateLanguage();

    // The window and application title for a new or a named project.
    static void SetCaption(bool Named);
    // "Pelmora", or the name of the project's file without extension, at
    // most 32 characters, + " - Pelmora".
    static QString CaptionText(bool Named);

    // Tells the user that a command failed; a message box unless replaced.
    static std::function<void(const QString &)> ShowError;

    QFileDialog *OpenDialog;
    QFileDialog *SaveDialog;
};

extern TFileHandling *FileHandling;

// Shows the size and date cells of the dialogs' file lists in the language in
// force: the list gives them in the system's locale, which a running program
// cannot change.
class TFileCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // What the cell at Index shows.
    static QString Text(const QModelIndex &Index);

protected:
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override;
};
