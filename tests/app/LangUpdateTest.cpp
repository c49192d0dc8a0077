// Switching the language of the running shell: registered texts, the captions
// and hints of the forms, the texts the program builds itself, and the code
// kept for the settings file.

#include "EmbeddedModalForm.h"
#include "ShellFixture.h"
#include "UdpPeer.h"
#include "IconButton.h"
#include "uAbout.h"
#include "uFileHandling.h"
#include "uHubLink.h"
#include "uInit.h"
#include "uLangStrings.h"
#include "uLangUpdate.h"
#include "uMain.h"
#include "uConsoleSheet.h"
#include "uPMBmpButton.h"
#include "uPMControls.h"
#include "uPMFileRec.h"
#include "uPMLUT.h"
#include "uPMPicture.h"
#include "uPMTrayIcon.h"
#include "uPMPorts.h"
#include "uPMRemoteLabel.h"
#include "uPMSwitch.h"
#include "uPoReader.h"
#include "uPropertyEditor.h"
#include "uRibbonButton.h"
#include "uShellHooks.h"
#include "uSheet.h"
#include "uSheetTabs.h"
#include "uSwitch.h"
#include "uTabBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QSplitter>
#include <QUrl>
#include <QStyle>
#include <QTreeView>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

struct LangUpdate : TShellTest
{
    static QHash<QString, QString> Texts(const char *code)
    {
        TPoFile po;
        EXPECT_TRUE(po.Load(QStringLiteral(":/lang/Pelmora.") + QLatin1String(code)));
        return po.Translations();
    }

    static QString CaptionOf(QObject *o)
    {
        if (auto *b = qobject_cast<QAbstractButton *>(o))
            return b->text();
        if (auto *l = qobject_cast<QLabel *>(o))
            return l->text();
        if (auto *r = qobject_cast<TRibbonButton *>(o))
            return r->Caption();
        if (auto *i = qobject_cast<TIconButton *>(o))
            return i->Caption;
        if (auto *m = qobject_cast<QMenu *>(o))
            return m->title();
        if (auto *a = qobject_cast<QAction *>(o))
            return a->text();
        return QStringLiteral("<%1 has no caption>").arg(QLatin1String(o->metaObject()->className()));
    }

    // Every caption and hint key of the main window names a control that
    // shows the text in force.
    static void ExpectMainFormShows(const QHash<QString, QString> &texts)
    {
        int checked = 0;
        for (QObject *o : MainForm->findChildren<QObject *>()) {
            const QString name = o->objectName().toLower();
            if (name.isEmpty())
                continue;
            const QString key = QStringLiteral("tmainform.") + name;
            if (texts.contains(key + ".caption")) {
                EXPECT_EQ(CaptionOf(o).toStdString(), texts[key + ".caption"].toStdString()) << key.toStdString();
                ++checked;
            }
            if (auto *w = qobject_cast<QWidget *>(o); w && texts.contains(key + ".hint")) {
                EXPECT_EQ(w->toolTip().toStdString(), texts[key + ".hint"].toStdString()) << key.toStdString();
                ++checked;
            }
        }
        EXPECT_GT(checked, 50);
    }
};

TEST_F(LangUpdate, EnglishFromTheMenuRenewsEveryTextAndIsWrittenToTheSettings)
{
    QAction *english = MainForm->findChild<QAction *>(QStringLiteral("MenuItem_en"));
    ASSERT_NE(english, nullptr);
    english->trigger();

    const auto en = Texts("en");
    EXPECT_EQ(Lang, QStringLiteral("en"));
    ExpectMainFormShows(en);
    EXPECT_EQ(TabBar->Captions.front(), en["ulangstrings.stabrun"]);
    EXPECT_EQ(MainForm->MemoHelpCons->toPlainText(), en["ulangstrings.shelpcons"]);
    EXPECT_EQ(FormAboutItem->OKCaption, en["ulangstrings.sschliessen"]);
    EXPECT_EQ(FormGlobalSettingsItem->CloseCaption, en["ulangstrings.sabbrechen"]);
    EXPECT_EQ(SheetTabs->ItemRename->text(), en["usheettabs.srename"]);
    EXPECT_EQ(SheetTabs->GetCaption(0), "Sheet 1") << "the first sheet still has the name the program gave it";

    QFile settings(folder.File("pelmora.settings"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << "a choice from the menu is saved at once";
    EXPECT_TRUE(settings.readAll().contains("language \"en\""));
}

TEST_F(LangUpdate, GermanAfterChineseRestoresTheBuiltInTexts)
{
    TLanguage::SetLanguage(QStringLiteral("zh"));
    EXPECT_EQ(TabBar->Captions.front(), Texts("zh")["ulangstrings.stabrun"]);
    TLanguage::SetLanguage(QStringLiteral("de"));
    ExpectMainFormShows(Texts("de"));
    EXPECT_EQ(TabBar->Captions.front(), QStringLiteral("Ausführen"));
    EXPECT_EQ(FormAboutItem->OKCaption, QStringLiteral("Schließen"));
}

// An edited settings file may name a language the program has no texts for.
TEST_F(LangUpdate, AnUnknownCodeIsKeptAndChangesNoText)
{
    EXPECT_FALSE(TLanguage::LoadLanguage(QStringLiteral("Pelmora.xx")));
    TLanguage::SetLanguage(QStringLiteral("xx"));
    EXPECT_EQ(Lang, QStringLiteral("xx"));
    ExpectMainFormShows(Texts("de"));
    EXPECT_EQ(FormAboutItem->OKCaption, QStringLiteral("Schließen")) << "the program's own texts are renewed";
}

// Qt's own dialogs speak the program's language: German from the start, like the
// built-in texts, then switched with the language, also in the file dialogs made at
// start-up. A code without texts changes nothing; a missing translation file leaves
// Qt's English texts, without a message.
TEST_F(LangUpdate, QtsOwnDialogsFollowTheLanguage)
{
    ASSERT_TRUE(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")))
        << "Qt's translations are missing (package qt6-translations-l10n)";
    auto cancelCaption = [] {
        QCoreApplication::processEvents(); // the language change reaches the windows as an event
        const auto *box = FileHandling->OpenDialog->findChild<QDialogButtonBox *>();
        return box ? box->button(QDialogButtonBox::Cancel)->text() : QStringLiteral("<no buttons>");
    };
    auto fresh = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    EXPECT_EQ(cancelCaption(), QStringLiteral("Abbrechen")) << "at start";
    const struct {
        const char *code, *cancel;
    } cases[] = {{"zh", "取消"}, {"xx", "取消"}, {"en", "Cancel"}, {"de", "Abbrechen"}};
    for (const auto &c : cases) {
        TLanguage::SetLanguage(QString::fromLatin1(c.code));
        EXPECT_EQ(cancelCaption(), QString::fromUtf8(c.cancel)) << c.code;
        EXPECT_EQ(fresh(), QString::fromUtf8(c.cancel)) << c.code;
    }

    const QTemporaryDir empty;
    EXPECT_FALSE(TLanguage::SetQtLanguage(QStringLiteral("zh"), empty.path()));
    EXPECT_EQ(cancelCaption(), QStringLiteral("Cancel"));
    EXPECT_EQ(fresh(), QStringLiteral("Cancel"));
}

// The file dialogs' lists speak the language as far as Qt offers it: sizes,
// dates and file types (a project is text) in its locale, the root of the
// folders in its words.
// At the dialog's size the side bar shows its places whole, each column after
// the name its cells, and the last column ends within the list.
TEST_F(LangUpdate, TheFileDialogsListsSpeakTheLanguageAndTheirColumnsRead)
{
    const QTemporaryDir dir;
    QFile text(dir.filePath(QStringLiteral("plant.pelm")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QFileDialog *dialog = FileHandling->OpenDialog;
    dialog->setDirectory(dir.path());
    dialog->show();
    auto *list = dialog->findChild<QTreeView *>();
    auto *model = dialog->findChild<QFileSystemModel *>();
    ASSERT_TRUE(list && model);
    const QModelIndex file = model->index(dir.filePath(QStringLiteral("plant.pelm")));
    const QModelIndex folder = model->index(dir.filePath(QStringLiteral("sub")));
    ASSERT_TRUE(WaitFor([&] {
        return !model->data(file.siblingAtColumn(2)).toString().isEmpty() && list->visualRect(file).height() > 0 &&
               list->visualRect(folder).height() > 0;
    })) << "the project and the folder are not in the list";
    const struct {
        const char *code, *size, *type, *computer;
        QLocale locale;
    } cases[] = {
        {"zh", "5 字节", "纯文本文档", "计算机", QLocale(QLocale::Chinese, QLocale::China)},
        {"en", "5 bytes", "plain text document", "Computer", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"de", "5 Bytes", "Einfaches Textdokument", "Computer", QLocale(QLocale::German, QLocale::Germany)},
    };
    for (const auto &c : cases) {
        TLanguage::SetLanguage(QString::fromLatin1(c.code));
        QCoreApplication::processEvents();
        const auto *cells = dynamic_cast<TFileCellDelegate *>(list->itemDelegate());
        ASSERT_NE(cells, nullptr) << "the list shows its own cells";
        EXPECT_EQ(cells->Text(file.siblingAtColumn(1)), QString::fromUtf8(c.size)) << c.code;
        EXPECT_EQ(cells->Text(file.siblingAtColumn(2)), QString::fromUtf8(c.type)) << c.code;
        EXPECT_EQ(cells->Text(file.siblingAtColumn(3)),
                  c.locale.toString(model->lastModified(file), QLocale::ShortFormat))
            << c.code;
        EXPECT_EQ(model->myComputer().toString(), QString::fromUtf8(c.computer)) << c.code;
        const auto *places = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
        ASSERT_NE(places, nullptr);
        EXPECT_EQ(places->model()->index(0, 0).data().toString(), QString::fromUtf8(c.computer)) << c.code;
        EXPECT_GE(places->viewport()->width(), places->sizeHintForColumn(0)) << c.code << ": the places are cut";

        const QHeaderView *header = list->header();
        const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        const QFontMetrics fm(list->font());
        for (int column = 1; column <= 3; ++column)
            for (const QModelIndex &row : {file, folder}) {
                const QString shown = cells->Text(row.siblingAtColumn(column));
                EXPECT_EQ(fm.elidedText(shown, Qt::ElideRight, header->sectionSize(column) - margin), shown)
                    << c.code << ": column " << column << " cuts " << shown.toStdString();
            }
        EXPECT_LE(header->sectionViewportPosition(3) + header->sectionSize(3), list->viewport()->width())
            << c.code << ": the date column ends beyond the list";
    }
    dialog->hide();
}

// The icons of the full-screen and full-window bars have hints in the language in
// force, from the start and after every switch: connect and disconnect say what
// the ribbon's buttons say; leaving the mode and closing the program say so.
TEST_F(LangUpdate, TheFullBarsIconsHaveHintsInTheLanguage)
{
    const struct {
        const char *code, *leaveScreen, *leaveWindow, *close;
    } cases[] = {
        {"", "Vollbild beenden", "Vollfenster beenden", "Pelmora beenden"},
        {"en", "Leave full screen", "Leave full window", "Quit Pelmora"},
        {"zh", "退出全屏", "退出全窗口", "退出 Pelmora"},
        {"de", "Vollbild beenden", "Vollfenster beenden", "Pelmora beenden"},
    };
    auto hint = [](const char *name) {
        const auto *icon = MainForm->findChild<QWidget *>(QString::fromLatin1(name));
        return icon ? icon->toolTip().toStdString() : std::string("<no ") + name + ">";
    };
    for (const auto &c : cases) {
        if (*c.code)
            TLanguage::SetLanguage(QString::fromLatin1(c.code));
        const std::string connect = MainForm->ButtonConnect->Caption().toStdString();
        const std::string disconnect = MainForm->ButtonDisconnect->Caption().toStdString();
        for (const char *name : {"ButtonFSConnect", "ButtonFWConnect"})
            EXPECT_EQ(hint(name), connect) << c.code;
        for (const char *name : {"ButtonFSDisconnect", "ButtonFWDisconnect"})
            EXPECT_EQ(hint(name), disconnect) << c.code;
        EXPECT_EQ(hint("ButtonStopFullScreen"), c.leaveScreen) << c.code;
        EXPECT_EQ(hint("ButtonStopFullWindow"), c.leaveWindow) << c.code;
        EXPECT_EQ(hint("ButtonFSClose"), c.close) << c.code;
    }
}

// Whenever an open or save dialog opens, its side bar is as wide as its places'
// names in the language in force, also where the side bar was narrower or wider
// before (as Qt restores a width it kept from an earlier run) and for a place with
// a long name; the list keeps the rest.
TEST_F(LangUpdate, TheFileDialogsSideBarShowsItsPlacesWhole)
{
    const QTemporaryDir dir;
    const QString place = dir.filePath(QStringLiteral("Druckbereich Kesselhaus Nord"));
    ASSERT_TRUE(QDir().mkdir(place));
    for (const char *code : {"de", "en", "zh"}) {
        TLanguage::SetLanguage(QString::fromLatin1(code));
        for (QFileDialog *dialog : {FileHandling->OpenDialog, FileHandling->SaveDialog}) {
            const QList<QUrl> places = dialog->sidebarUrls();
            dialog->setSidebarUrls(places + QList<QUrl>{QUrl::fromLocalFile(place)});
            auto *bar = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
            auto *split = dialog->findChild<QSplitter *>();
            ASSERT_TRUE(bar && split);
            const int whole = split->sizes().value(0) + split->sizes().value(1);
            for (const int before : {20, whole / 2}) {
                split->setSizes({before, whole - before});
                dialog->show();
                ASSERT_TRUE(WaitFor([dialog] { return dialog->isVisible(); }));
                QCoreApplication::processEvents();
                const std::string where = std::string(code) + (dialog == FileHandling->OpenDialog ? " open" : " save") +
                                          " after " + std::to_string(before) + " px";
                EXPECT_GE(bar->viewport()->width(), bar->sizeHintForColumn(0)) << where << ": the places are cut";
                EXPECT_LT(bar->viewport()->width(), bar->sizeHintForColumn(0) + 20) << where << ": wider than its places";
                for (int row = 0; row < bar->model()->rowCount(); ++row) {
                    const QModelIndex index = bar->model()->index(row, 0);
                    EXPECT_LE(bar->visualRect(index).left() + bar->sizeHintForIndex(index).width(),
                              bar->viewport()->width())
                        << where << ": " << index.data().toString().toStdString();
                }
                dialog->hide();
            }
            dialog->setSidebarUrls(places);
            dialog->show(); // leaves the width for the places it has, as Qt keeps it for the next run
            dialog->hide();
        }
    }
}

// The translation puts the status box's design text back; the state in force shows again.
TEST_F(LangUpdate, TheStatusBoxStillShowsTheConnectionAfterASwitch)
{
    TUdpPeer peer;
    int ownPort = 0;
    NewLoopbackPort(peer, ownPort);
    HubConnect();
    ASSERT_TRUE(HubConnected());
    TLanguage::SetLanguage(QStringLiteral("en"));
    EXPECT_EQ(MainForm->StatusLabel->text(), Texts("en")["uterminal.sterconnec"]);
    EXPECT_EQ(MainForm->ConnectStatus3->BrushColor(), 0x00FF00u);
    HubDisconnect();
    EXPECT_EQ(MainForm->StatusLabel->text(), Texts("en")["uterminal.sterdiscon"]);
}

// The look-up table's value table titles its columns, and says that nothing is
// loaded, in the language in force.
TEST_F(LangUpdate, TheValueTableSpeaksTheLanguageInForce)
{
    TLanguage::SetLanguage(QStringLiteral("en"));
    Hooks().CreateInstrument("TPMLUT");
    ASSERT_EQ(ActiveSheet->ElementList.size(), 1u);
    TPMElement *lut = ActiveSheet->ElementList.front();
    TPropertyEditor::Show(lut->GetListing(), lut);
    TEEESubLister *opener = nullptr;
    for (TEEEintrag *row : lut->GetListing()->Entries)
        if (auto *sub = dynamic_cast<TEEESubLister *>(row))
            opener = sub;
    ASSERT_NE(opener, nullptr);
    QTest::mouseClick(opener->Button, Qt::LeftButton);

    auto *viewer = dynamic_cast<TEEEArrayViewer *>(opener->SubListing->Entries.front());
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->isVisibleTo(MainForm));
    EXPECT_EQ(viewer->Table->horizontalHeaderItem(0)->text(), QStringLiteral("Index"));
    EXPECT_EQ(viewer->Table->horizontalHeaderItem(1)->text(), QStringLiteral("Value"));
    ASSERT_EQ(viewer->Table->rowCount(), 1);
    EXPECT_EQ(viewer->Table->item(0, 1)->text(), QStringLiteral("No values loaded"));
}

// Why a picture is crossed out, a table or a record's file failed is kept as
// what it is and said in the language in force: a switch says it anew, where
// the pointer finds it and in the value table's caption.
TEST_F(LangUpdate, AFailureSaysWhyInTheLanguageInForce)
{
    const QString notPicture = folder.File("text.png"), notFile = folder.File("folder");
    QFile(notPicture).open(QIODevice::WriteOnly);
    QDir().mkdir(notFile);
    std::string picture = notPicture.toStdString(), file = notFile.toStdString();
    auto *p = TPMPicture::ElemCreate();
    p->SetPicFile(1, picture);
    auto *b = TPMBmpButton::ElemCreate();
    b->SetFileImage(1, picture);
    auto *t = TPMTrayIcon::ElemCreate();
    t->SetOfflineIconFile(picture);
    auto *l = TPMLUT::ElemCreate();
    l->SetFileName(file);
    auto *r = TPMFileRec::ElemCreate();
    r->SetFileName(file);
    MainForm->CheckBoxConsRec->setChecked(true);
    Cons->RecFile = file;
    HubConnect(); // the records fail to open; the console's says so while the run lasts
    struct TCase {
        const char *where;
        std::function<QString()> said;
        QStringList keys;
    };
    const TCase cases[] = {
        {"a picture", [&] { return p->ImagePanel->toolTip(); }, {"upicturestore.spicnopicture"}},
        {"a bitmap button", [&] { return b->CaptionLabel->toolTip(); }, {"upicturestore.spicnopicture"}},
        {"a tray icon", [&] { return t->Image->toolTip(); }, {"upicturestore.spicnopicture"}},
        {"a table's file", [&] { return l->FileLabel->toolTip(); },
         {"upmlut.slutfehleroeffnen", "ulinefile.slinefilenotregular"}},
        {"a recorder's file", [&] { return r->FileLabel->toolTip(); }, {"ulinefile.slinefilenotregular"}},
        {"the console's record", [] { return MainForm->ConsRecStatusFrame->toolTip(); },
         {"ulinefile.slinefilenotregular"}},
    };
    for (const char *code : {"en", "zh", "de"}) {
        TLanguage::SetLanguage(QLatin1String(code));
        const auto texts = Texts(code);
        for (const TCase &c : cases)
            for (const QString &key : c.keys)
                EXPECT_TRUE(c.said().contains(texts[key])) << c.where << " in " << code << ": " << c.said().toStdString();
        std::string caption;
        l->ReloadForView(caption);
        EXPECT_TRUE(QString::fromStdString(caption).contains(texts["upmlut.slutfehleroeffnen"])) << caption;
    }
    HubDisconnect();
}

// A sheet keeps the name the program gave it ("Blatt" and its number) in the
// language in force until the user or a project names it: a switch from the menu
// renames the first sheet and the sheets added meanwhile, and no other.
TEST_F(LangUpdate, SheetsNamedByTheProgramFollowASwitch)
{
    auto chooseLanguage = [](const char *code) {
        QAction *item = MainForm->findChild<QAction *>(QStringLiteral("MenuItem_") + QLatin1String(code));
        ASSERT_NE(item, nullptr) << code;
        item->trigger();
    };
    auto captions = [] {
        std::vector<std::string> names;
        for (int i = 0; i < int(SheetTabs->TabList.size()); ++i)
            names.push_back(SheetTabs->GetCaption(i));
        return names;
    };
    using TNames = std::vector<std::string>;
    chooseLanguage("en");
    EXPECT_EQ(captions(), TNames{"Sheet 1"});
    SheetTabs->NewTabClick();
    SheetTabs->NewTabClick();
    SheetTabs->NewTabClick();
    auto rename = [](int index, const QString &name) {
        SheetTabs->RightClickedTab = SheetTabs->TabList[std::size_t(index)];
        SheetTabs->RenameClick();
        if (!name.isNull())
            RenameEdit->setText(name);
        QTest::keyClick(RenameEdit, Qt::Key_Return);
    };
    rename(2, QStringLiteral("Pumps"));
    rename(0, QString()); // opened and left as it was
    SheetTabs->RightClickedTab = SheetTabs->TabList[1];
    SheetTabs->TabDelete();
    EXPECT_EQ(captions(), (TNames{"Sheet 1", "Pumps", "Sheet 4"}));
    chooseLanguage("zh");
    const QString sheet = Texts("zh")["usheettabs.stlblatt"];
    EXPECT_EQ(captions(), (TNames{(sheet + " 1").toStdString(), "Pumps", (sheet + " 4").toStdString()}));
    chooseLanguage("de");
    EXPECT_EQ(captions(), (TNames{"Blatt 1", "Pumps", "Blatt 4"}));

    // A project's names are its own; a new project's first sheet is the program's again.
    const std::string project = folder.File("sheets.pelm").toStdString();
    bool ok = false;
    TFileLoad::SaveProject(project, ok);
    ASSERT_TRUE(ok);
    chooseLanguage("en");
    ASSERT_TRUE(FileHandling->OpenNamed(project));
    EXPECT_EQ(captions(), (TNames{"Blatt 1", "Pumps", "Blatt 4"}));
    chooseLanguage("zh");
    EXPECT_EQ(captions(), (TNames{"Blatt 1", "Pumps", "Blatt 4"}));
    FileHandling->NewProject();
    chooseLanguage("en");
    EXPECT_EQ(captions(), TNames{"Sheet 1"});
}

// The texts a new instrument starts with, where they come from the language: a
// name, a remote label's text, a switch bar's captions.
struct TStartText
{
    const char *className, *key;
    std::function<QString(TPMElement *)> shown;
};

QString NameOf(TPMElement *e)
{
    return QString::fromStdString(e->GetDenomText());
}

template <int Index>
QString SwitchCaption(TPMElement *e)
{
    return static_cast<TPMSwitch *>(e)->Switches[Index]->Caption();
}

const TStartText StartTexts[] = {
    {"TPMRemoteLabel", "upmremotelabel.srlblleer",
     [](TPMElement *e) {
         auto *l = static_cast<TPMRemoteLabel *>(e);
         std::string init;
         l->GetInitText(init);
         const QString shown = l->TextLabel->text();
         return shown == QString::fromStdString(init) ? shown : QStringLiteral("<shown and initial text differ>");
     }},
    {"TPMSwitch", "upmswitch.sswiaus", SwitchCaption<0>},
    {"TPMSwitch", "upmswitch.sswiein", SwitchCaption<1>},
    {"TPMButton", "upmbutton.sbuttitel", NameOf},
    {"TPMInOut", "upminout.siodenom", NameOf},
    {"TPMClock", "upmclock.sclkdenom", NameOf},
    {"TPMLUT", "upmlut.slutdenom", NameOf},
    {"TPMFileRec", "upmfilerec.srecdenom", NameOf},
    {"TPMBmpButton", "upmbmpbutton.sbmpbutname", NameOf},
    {"TPMBmpSwitch", "upmbmpswitch.sbmpswiname", NameOf},
    {"TPMBmpSlider", "upmbmpslider.sbmpsliname", NameOf},
    {"TPMBeep", "upmbeep.sbeepdenom", NameOf},
    {"TPMTrayIcon", "upmtrayicon.straydenom", NameOf},
};

// The instruments of the active sheet in the order of StartTexts, one per entry,
// without the parts an instrument adds to the sheet beside itself.
std::vector<TPMElement *> Instruments()
{
    std::vector<TPMElement *> found;
    auto next = ActiveSheet->ElementList.begin();
    for (const TStartText &t : StartTexts) {
        if (!found.empty() && std::string(t.className) == found.back()->metaObject()->className()) {
            found.push_back(found.back()); // another text of the same instrument
            continue;
        }
        next = std::find_if(next, ActiveSheet->ElementList.end(),
                            [&](TPMElement *e) { return std::string(e->metaObject()->className()) == t.className; });
        if (next == ActiveSheet->ElementList.end())
            break;
        found.push_back(*next++);
    }
    return found;
}

// An instrument made after a switch starts with the texts of the language in force;
// one made before, or read from a project, keeps the texts it has.
TEST_F(LangUpdate, NewInstrumentsStartInTheLanguageInForceAndProjectsKeepTheirTexts)
{
    // One instrument of each class from the add menu, made in Code.
    auto makeAll = [](const char *code) {
        TLanguage::SetLanguage(QLatin1String(code));
        for (const TStartText &t : StartTexts)
            Hooks().CreateInstrument(t.className);
        return Instruments();
    };
    auto expectTexts = [](const std::vector<TPMElement *> &made, const char *code, const std::string &when) {
        const auto texts = Texts(code);
        ASSERT_EQ(made.size(), std::size(StartTexts));
        for (std::size_t i = 0; i < made.size(); ++i) {
            const TStartText &t = StartTexts[i];
            ASSERT_TRUE(texts.contains(QLatin1String(t.key))) << t.key;
            EXPECT_EQ(t.shown(made[i]).toStdString(), texts[QLatin1String(t.key)].toStdString())
                << t.className << " " << t.key << " " << when;
        }
    };
    for (const char *code : {"en", "zh", "de"}) {
        FileHandling->NewProject();
        expectTexts(makeAll(code), code, std::string("made in ") + code);
    }

    FileHandling->NewProject();
    const std::vector<TPMElement *> english = makeAll("en");
    const std::string project = folder.File("english.pelm").toStdString();
    bool ok = false;
    TFileLoad::SaveProject(project, ok);
    ASSERT_TRUE(ok);
    TLanguage::SetLanguage(QStringLiteral("zh"));
    expectTexts(english, "en", "made in en, after a switch to zh");
    ASSERT_TRUE(FileHandling->OpenNamed(project));
    expectTexts(Instruments(), "en", "saved in en, read in zh");
}

// A settings file that chose English before this start.
struct StartInEnglish : TShellTest
{
    void SetUp() override
    {
        QFile settings(folder.File("pelmora.settings"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("PMGLOBALGENERAL\nlanguage \"en\"\n");
        settings.close();
        TShellTest::SetUp();
    }
};

// The first sheet is made before the settings are read; it is named in the
// language they choose, as the sheets added later are.
TEST_F(StartInEnglish, TheFirstSheetAndTheFileFilterSpeakEnglish)
{
    ASSERT_EQ(Lang, QStringLiteral("en"));
    EXPECT_EQ(SheetTabs->GetCaption(0), "Sheet 1");
    QTest::mouseClick(SheetTabs->TabList[0], Qt::RightButton, {}, SheetTabs->TabList[0]->rect().center());
    ASSERT_TRUE(WaitFor([] { return SheetTabs->TabMenu->isVisible(); }));
    SheetTabs->TabMenu->hide();
    SheetTabs->ItemNew->trigger();
    EXPECT_EQ(SheetTabs->GetCaption(1), "Sheet 2");
    for (QFileDialog *dialog : {FileHandling->OpenDialog, FileHandling->SaveDialog})
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Pelmora project (*.pelm)")});

    // Switching renews the filter, and the names the program gave the sheets.
    TLanguage::SetLanguage(QStringLiteral("de"));
    EXPECT_EQ(FileHandling->OpenDialog->nameFilters(), QStringList{QStringLiteral("Pelmora Projekt (*.pelm)")});
    EXPECT_EQ(SheetTabs->GetCaption(0), "Blatt 1");
    EXPECT_EQ(SheetTabs->GetCaption(1), "Blatt 2");
}
