/*
 * Switches the program's language at run time in three steps. LoadLanguage reads a built-in
 * language text, hands its translations to the registered texts, and then walks every existing
 * form's children. Each named child takes the caption and hint registered under
 * "<formclass>.<objectname>.caption" or ".hint". SetQtLanguage swaps Qt's own translator and
 * default locale. RefreshTexts then renews the texts the program builds itself: tab captions,
 * listings, help memos and dialog buttons. SetLanguage runs these in that order, so the renewed
 * texts come after the translated captions and override them where both apply.
 */
#include "uLangUpdate.h"

#include "EmbeddedModalForm.h"
#include "uAbout.h"
#include "uConsoleSheet.h"
#include "uFileHandling.h"
#include "uGlobalSettingsForm.h"
#include "uGraphicTools.h"
#include "uInit.h"
#include "uLangStrings.h"
#include "uLoadSaveForm.h"
#include "uMain.h"
#include "uPMControls.h"
#include "uPoReader.h"
#include "uPropertyEditor.h"
#include "uRibbonButton.h"
#include "uRunSheet.h"
#include "uSheet.h"
#include "uSheetBckgnd.h"
#include "uShellHooks.h"
#include "uTabBar.h"
#include "IconButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QTranslator>
#include <algorithm>

namespace {

// Qt's own texts in the language in force; none while they are English.
QPointer<QTranslator> QtTexts;

// Only the first type that matches gets the text. An object of none of these types is left as it
// is.
void SetCaption(QObject *O, const QString &Text)
{
    if (auto *B = qobject_cast<QAbstractButton *>(O))
        B->setText(Text);
    else if (auto *L = qobject_cast<QLabel *>(O))
        L->setText(Text);
    else if (auto *R = qobject_cast<TRibbonButton *>(O))
        R->SetCaption(Text);
    else if (auto *I = qobject_cast<TIconButton *>(O))
        I->Caption = Text;
    else if (auto *G = qobject_cast<QGroupBox *>(O))
        G->setTitle(Text);
    else if (auto *M = qobject_cast<QMenu *>(O))
        M->setTitle(Text);
    else if (auto *A = qobject_cast<QAction *>(O))
        A->setText(Text);
}

// Widgets and actions get the text as a plain tooltip; any other object is ignored.
void SetHint(QObject *O, const QString &Text)
{
    if (auto *W = qobject_cast<QWidget *>(O))
        SetPlainToolTip(W, Text);
    else if (auto *A = qobject_cast<QAction *>(O))
        SetPlainToolTip(A, Text);
}

// Keys are built from the lower-cased object name. With Prefix "tmainform.", "ButtonConnect" is
// looked up as "tmainform.buttonconnect.caption" and "tmainform.buttonconnect.hint". The two
// lookups are independent, so a hint is set even when no caption is registered.
void Translate(QObject *O, const QString &Prefix)
{
    const QString Name = O->objectName().toLower();
    // Unnamed objects, such as separators and frames made without a name, cannot have a key and
    // are skipped.
    if (Name.isEmpty())
        return;
    if (const TResString *S = TResStrings::Find(Prefix + Name + QStringLiteral(".caption")))
        SetCaption(O, S->Text());
    if (const TResString *S = TResStrings::Find(Prefix + Name + QStringLiteral(".hint")))
        SetHint(O, S->Text());
}

// Every form of the program that exists now, with its class name as the keys use it.
std::vector<std::pair<QWidget *, QString>> Forms()
{
    // A form that has not been made yet is listed with a null pointer; TranslateForm skips it.
    return {{MainForm, QStringLiteral("TMainForm")},
            {RunSheet, QStringLiteral("TRunSheet")},
            {InterfaceSheet, QStringLiteral("TInterfaceSheet")},
            {TerminalSheet, QStringLiteral("TTerminalSheet")},
            {ConsoleSheet, QStringLiteral("TConsoleSheet")},
            {FormAbout, QStringLiteral("TFormAbout")},
            {FormGlobalSettings, QStringLiteral("TFormGlobalSettings")},
            {FormLoadSave, QStringLiteral("TFormLoadSave")}};
}

} // namespace

// Translates every descendant, including menus and actions owned by the form, but not the form
// itself, because findChildren does not return the object it is called on.
void TLanguage::TranslateForm(QWidget *Form, const QString &FormClass)
{
    if (!Form)
        return;
    const QString Prefix = FormClass.toLower() + u'.';
    for (QObject *O : Form->findChildren<QObject *>())
        Translate(O, Prefix);
}

bool TLanguage::LoadLanguage(const QString &Name)
{
    // Name is taken as a resource name, so "Pelmora.en" is read from ":/lang/Pelmora.en".
    const QString Resource = QStringLiteral(":/lang/") + Name;
    TPoFile Po;
    // A missing resource or one that fails to parse returns false before any text is touched.
    if (!QFile::exists(Resource) || !Po.Load(Resource))
        return false;
    TResStrings::Translate(Po.Translations());
    for (const auto &[Form, Class] : Forms())
        TranslateForm(Form, Class);
    return true;
}

bool TLanguage::SetQtLanguage(const QString &Code, const QString &Folder)
{
    static const struct {
        const char *Code, *File;
        QLocale::Language Language;
        QLocale::Territory Territory;
    } Files[] = {{"de", "qtbase_de", QLocale::German, QLocale::Germany},
                 {"en", nullptr, QLocale::English, QLocale::UnitedStates}, // Qt's texts are English
                 {"zh", "qtbase_zh_CN", QLocale::Chinese, QLocale::China}};
    // Only the first two letters are matched, so a code such as "zh_CN" is not found here;
    // SetLanguage passes Lang, which is already cut to two characters.
    const auto *F = std::find_if(std::begin(Files), std::end(Files),
                                 [&](const auto &E) { return Code == QLatin1String(E.Code); });
    if (F == std::end(Files))
        return false;
    // The file dialogs' lists name file types, sizes and dates in this locale;
    // the program formats its own numbers without one.
    QLocale::setDefault(QLocale(F->Language, F->Territory));
    // The QPointer becomes null once the translator is deleted, so this is harmless on the first
    // call and after a failed load.
    delete QtTexts; // its destructor takes it out of the application
    // English needs no translator; with the old one gone, Qt shows its built-in texts.
    if (!F->File)
        return true;
    // Parented to the application object, so a translator still installed at exit is freed with
    // it.
    QtTexts = new QTranslator(QCoreApplication::instance());
    // An empty Folder means Qt's own translations directory.
    const QString Dir = Folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : Folder;
    if (!QtTexts->load(QLatin1String(F->File), Dir)) {
        // A failed load leaves no translator installed at all, so Qt falls back to English while
        // false is returned.
        delete QtTexts;
        return false;
    }
    QCoreApplication::installTranslator(QtTexts);
    return true;
}

// The return values of LoadLanguage and SetQtLanguage are ignored. Lang is kept and RefreshTexts
// runs even when the code has no language text.
void TLanguage::SetLanguage(const QString &Code)
{
    Lang = Code.left(2);
    // The property editor is closed before any text changes.
    TPropertyEditor::Hide();
    LoadLanguage(QStringLiteral("Pelmora.") + Code);
    SetQtLanguage(Lang);
    RefreshTexts();
}

void TLanguage::MenueLangUpdate()
{
    using namespace ulangstrings;
    if (TabBar) {
        // The captions follow the order of the ribbon pages in the main form's MenueBar: run,
        // edit, console, terminal, ports.
        TabBar->Captions = {stabrun, stabedit, stabcons, stabterm, stabinterf};
        TabBar->BuildTabs();
        TabBar->update();
    }
    Call(Hooks().SheetTabsLangUpdate);
    if (MainForm) {
        MainForm->FillHelpMemos();
        MainForm->FitStatusBox();
        MainForm->ShowState(MainForm->State()); // the translation put the design text back
    }
    if (FormAboutItem) {
        FormAboutItem->OKCaption = sschliessen;
        FormAboutItem->Title = uabout::saboutpelmora;
    }
    if (FormGlobalSettingsItem) {
        FormGlobalSettingsItem->OKCaption = sok;
        FormGlobalSettingsItem->CloseCaption = sabbrechen;
        FormGlobalSettingsItem->Title = sglobaleeinst;
    }
}

// The main form's own texts come first. Each later step runs only when its form or panel exists.
// The element and background listings are rebuilt only while the property editor's panel exists.
void TLanguage::RefreshTexts()
{
    MenueLangUpdate();
    if (TPropertyEditor::Panel())
        TPMElement::BuildAllListings();
    Call(Hooks().PortsLangUpdate);
    TPropertyEditor::UpdateLanguage();
    Call(Hooks().ChannelTableLangUpdate);
    if (TPropertyEditor::Panel())
        TSheetBckgnd::BuildListing();
    if (FormAbout)
        FormAbout->FillTexts();
    if (FileHandling)
        FileHandling->UpdateLanguage();
    if (Cons)
        Cons->UpdateStatus(); // a record's failure is said anew
    if (MainForm)
        MainForm->update();
    // Every sheet renews its texts; FormGlobalSettings follows last.
    TSheet::UpdateLanguageAll();
    if (FormGlobalSettings)
        FormGlobalSettings->UpdateLanguage();
}
