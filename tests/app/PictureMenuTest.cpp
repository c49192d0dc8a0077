// The edit page's picture entries, and pictures of a project opened from a
// folder other than the working folder.

#include "ShellFixture.h"
#include "uFileHandling.h"
#include "uFileLoader.h"
#include "uPMBmpButton.h"
#include "uPMPicture.h"
#include "uSheet.h"
#include "uSheetTabs.h"
#include "ProjectFolder.h"

#include <QAction>
#include <QImage>
#include <QTemporaryDir>

using PictureMenu = TShellTest;

TEST_F(PictureMenu, PictureAndBitmapEntriesCreateTheirInstruments)
{
    int count = 0;
    for (const char *name : {"MenuItem_PMPicture", "MenuItem_PMBmpButton", "MenuItem_PMBmpSwitch",
                             "MenuItem_PMBmpSlider"}) {
        auto *entry = MainForm->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_TRUE(entry->isEnabled()) << name;
        entry->trigger();
        EXPECT_EQ(TSheet::ElementCountAll(), ++count) << name;
    }
}

// Pictures named by their bare names lie in the project's folder, which here
// is not the working folder; on a sheet not shown they still size their
// instruments while the project loads.
TEST_F(PictureMenu, PicturesOfAProjectComeFromItsFolder)
{
    QTemporaryDir project;
    ASSERT_TRUE(QImage(400, 300, QImage::Format_RGB32).save(project.filePath("wide.png")));
    ASSERT_TRUE(QImage(120, 60, QImage::Format_RGB32).save(project.filePath("face.png")));
    UseProjectFolder(project.path().toStdString() + "/");
    SheetTabs->AddTab();
    SheetTabs->SelectTab(1);
    Hooks().CreateInstrument("TPMPicture");
    Hooks().CreateInstrument("TPMBmpButton");
    ASSERT_EQ(ActiveSheet->ElementList.size(), 2u);
    auto *picture = dynamic_cast<TPMPicture *>(ActiveSheet->ElementList[0]);
    auto *button = dynamic_cast<TPMBmpButton *>(ActiveSheet->ElementList[1]);
    ASSERT_TRUE(picture && button);
    std::string wide = "wide.png", face = "face.png";
    picture->SetPicFile(1, wide);
    button->SetFileImage(TPMBmpButton::FaceUp, face);
    EXPECT_EQ(picture->size(), QSize(200, 153));
    EXPECT_EQ(button->size(), QSize(132, 72));
    SheetTabs->SelectTab(0);
    const std::string saved = project.filePath("pictures.pelm").toStdString();
    bool ok = false;
    TFileLoad::SaveProject(saved, ok);
    ASSERT_TRUE(ok);

    ASSERT_TRUE(FileHandling->OpenNamed(saved));
    ASSERT_EQ(SheetList.size(), 2u);
    ASSERT_EQ(SheetList[1]->ElementList.size(), 2u);
    auto *loadedPicture = dynamic_cast<TPMPicture *>(SheetList[1]->ElementList[0]);
    auto *loadedButton = dynamic_cast<TPMBmpButton *>(SheetList[1]->ElementList[1]);
    ASSERT_TRUE(loadedPicture && loadedButton);
    EXPECT_EQ(loadedPicture->size(), QSize(200, 153));
    EXPECT_EQ(loadedButton->size(), QSize(132, 72));
    std::string stored;
    loadedPicture->GetPicFile(1, stored);
    EXPECT_EQ(stored, "wide.png");
    TCurrentProject::Reset();
}
