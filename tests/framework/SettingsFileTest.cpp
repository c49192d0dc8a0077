// The settings file: keys in order, round trip, relative last project, and
// the start options with a project that no longer exists.

#include "PipeRescue.h"
#include "uConvert.h"
#include "uFileLoader.h"
#include "uGlobalSettings.h"
#include "uGraphicTools.h"
#include "uSettingLoader.h"
#include "ProjectFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        TGlobalSettings::Init();
        G = TGlobalSettings::Instance();
        Lang = "nn";
        Applied.clear();
        TGlobalSettings::GetLang = [this] { return Lang; };
        TGlobalSettings::SetLang = [this](const std::string &C, bool Apply) {
            Lang = C;
            if (Apply)
                Applied.push_back(C);
        };
        File = QDir(Dir.path()).filePath("pelmora.settings");
    }
    void TearDown() override
    {
        TGlobalSettings::GetLang = nullptr;
        TGlobalSettings::SetLang = nullptr;
        TGlobalSettings::NewProject = nullptr;
        TGlobalSettings::SelectRunPage = nullptr;
        int Zero = 0;
        G->SetDecimalChoice(Zero);
        G->AutoLoadProject = G->StartInRunMode = false;
        TCurrentProject::Reset();
    }
    std::string Text() const
    {
        QFile F(File);
        return F.open(QIODevice::ReadOnly) ? F.readAll().toStdString() : "<unreadable>";
    }
    void Write(const std::string &T) const
    {
        QFile F(File);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(T.c_str());
    }

    QTemporaryDir Dir;
    QString File;
    TGlobalSettings *G = nullptr;
    std::string Lang;
    std::vector<std::string> Applied;
};

TEST_F(SettingsFile, WritesTheSevenKeysInOrder)
{
    TCurrentProject::ReadFrom("/home/u/proj/panel.pelm", false);
    Lang = "en";
    int Comma = 2;
    G->SetDecimalChoice(Comma);
    G->AutoLoadProject = true;
    ASSERT_TRUE(TSettingLoad::SaveSettingsTo(File));
    EXPECT_EQ(Text(), "PMGLOBALGENERAL\n"
                      "pmVersion \"V1.1\"\n"
                      "language \"en\"\n"
                      "projectPath \"/home/u/proj/\"\n"
                      "lastProjectFile \"panel.pelm\"\n"
                      "decimalSeparator komma\n"
                      "autoLoadProject true\n"
                      "startInRunMode false\n");
    EXPECT_EQ(SettingsDecSep(), ',');
}

TEST_F(SettingsFile, ReadingAppliesLanguageFolderAndSeparator)
{
    Write("PMGLOBALGENERAL\n"
          "pmVersion \"V0\"\n"
          "language \"english\"\n"
          "projectPath \"/data/p/\"\n"
          "lastProjectFile \"plant.pelm\"\n"
          "decimalSeparator POINT\n"
          "startInRunMode true\n");
    ASSERT_TRUE(TSettingLoad::LoadSettingsFrom(File));
    EXPECT_EQ(Applied, std::vector<std::string>{"en"});
    EXPECT_EQ(TCurrentProject::DialogFolder(), "/data/p/");
    EXPECT_EQ(TCurrentProject::Folder(), "") << "the project shown has no file, and so no folder";
    EXPECT_EQ(TCurrentProject::Last(), "/data/p/plant.pelm");
    EXPECT_EQ(G->DecimalChoice, 1);
    EXPECT_EQ(G->DecimalSep, '.');
    EXPECT_TRUE(G->StartInRunMode);
    EXPECT_FALSE(G->AutoLoadProject);
}

TEST_F(SettingsFile, NoFileOrEmptyValuesKeepWhatIsThere)
{
    TCurrentProject::TakeFolder("/keep/");
    EXPECT_FALSE(TSettingLoad::LoadSettingsFrom(File));
    Write("PMGLOBALGENERAL\nlanguage \"nn\"\nprojectPath \"\"\nlastProjectFile \"\"\n");
    ASSERT_TRUE(TSettingLoad::LoadSettingsFrom(File));
    EXPECT_TRUE(Applied.empty()) << "\"nn\" applies no language";
    EXPECT_EQ(TCurrentProject::DialogFolder(), "/keep/");
    EXPECT_EQ(TCurrentProject::Last(), "");
}

// The last project is remembered, not opened: without "load last project" the
// project shown has no file name, so its first save asks for one instead of
// writing over that file, and the settings written again still name it.
TEST_F(SettingsFile, TheLastProjectIsRememberedNotTakenAsTheOpenOne)
{
    Write("PMGLOBALGENERAL\nprojectPath \"/data/p/\"\nlastProjectFile \"plant.pelm\"\n");
    ASSERT_TRUE(TSettingLoad::LoadSettingsFrom(File));
    G->ApplyStartOptions();
    EXPECT_EQ(TCurrentProject::File(), "");
    ASSERT_TRUE(TSettingLoad::SaveSettingsTo(File));
    EXPECT_NE(Text().find("\nlastProjectFile \"plant.pelm\"\n"), std::string::npos) << Text();
}

// The settings write the last project with its own folder, whatever folder
// they were read with, so that the next start finds the project and its files
// together. The last project is the one last read or written: the project
// shown may have none (a new one, or one whose open was refused).
TEST_F(SettingsFile, TheLastProjectIsWrittenWithItsOwnFolder)
{
    Write("PMGLOBALGENERAL\nprojectPath \"/w/other/\"\nlastProjectFile \"/w/plant.pelm\"\n");
    ASSERT_TRUE(TSettingLoad::LoadSettingsFrom(File));
    ASSERT_TRUE(TSettingLoad::SaveSettingsTo(File));
    EXPECT_NE(Text().find("\nprojectPath \"/w/\"\nlastProjectFile \"plant.pelm\"\n"), std::string::npos) << Text();

    TCurrentProject::ReadFrom("/v/a.pelm", false);
    TCurrentProject::Discard();
    ASSERT_TRUE(TSettingLoad::SaveSettingsTo(File));
    EXPECT_NE(Text().find("\nprojectPath \"/v/\"\nlastProjectFile \"a.pelm\"\n"), std::string::npos) << Text();
}

// A last project that cannot be loaded at start is reported as the command
// line reports one. The project shown is a new one (a save asks for a name),
// but the settings keep naming the file for the next start: it may be back by
// then. A project opened since takes its place.
TEST_F(SettingsFile, AutoLoadOfAMissingProjectIsReportedAndRemembered)
{
    const std::string Gone = QDir(Dir.path()).filePath("gone.pelm").toStdString();
    UseProjectFolder(QDir(Dir.path()).path().toStdString() + "/");
    TCurrentProject::Remember(Gone);
    G->AutoLoadProject = true;
    G->StartInRunMode = true;
    int News = 0, RunPage = 0;
    std::vector<QString> Reported;
    TGlobalSettings::NewProject = [&] {
        ++News;
        TCurrentProject::Discard();
    };
    TGlobalSettings::SelectRunPage = [&] { ++RunPage; };
    TFileLoad::ReportError = [&](const QString &Text) { Reported.push_back(Text); };
    G->ApplyStartOptions();
    TFileLoad::ReportError = nullptr;
    EXPECT_EQ(News, 2);
    EXPECT_EQ(RunPage, 1);
    EXPECT_EQ(TCurrentProject::File(), "") << "no save overwrites the file that could not be read";
    EXPECT_EQ(Reported,
              std::vector<QString>{QString("Fehler beim Öffnen der Datei \"%1\": nicht vorhanden").arg(Isolated(QString::fromStdString(Gone)))});
    ASSERT_TRUE(TSettingLoad::SaveSettingsTo(File));
    EXPECT_NE(Text().find("\nlastProjectFile \"gone.pelm\"\n"), std::string::npos) << Text();

    TCurrentProject::WrittenTo(QDir(Dir.path()).filePath("other.pelm").toStdString());
    ASSERT_TRUE(TSettingLoad::SaveSettingsTo(File));
    EXPECT_NE(Text().find("\nlastProjectFile \"other.pelm\"\n"), std::string::npos) << Text();
}

// A settings file of more than the limit is refused unread and kept: moved
// aside under a name that replaces no file, whose contents stay as they were,
// while the settings written afterwards are the defaults. When no name is
// free it stays where it is and no settings are written over it.
TEST_F(SettingsFile, AFileOverTheSizeLimitIsRefusedAndKept)
{
    const QString Previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Dir.path()));
    EXPECT_EQ(TSettingLoad::LoadSettings(), TLinesRead::Missing) << "no settings file yet";
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{});

    const std::string Block = "PMGLOBALGENERAL\nstartInRunMode true\n";
    Write(Block + std::string(TSettingLoad::MaxFileBytes - Block.size(), '\n'));
    EXPECT_EQ(TSettingLoad::LoadSettings(), TLinesRead::Read);
    EXPECT_TRUE(G->StartInRunMode);
    G->StartInRunMode = false;

    const std::string Refused = Block + std::string(TSettingLoad::MaxFileBytes + 1 - Block.size(), ' ');
    const struct {
        const char *keptAs;
    } Cases[] = {{"pelmora.settings.too-large"}, {"pelmora.settings.too-large.1"}};
    for (const auto &C : Cases) {
        Write(Refused);
        EXPECT_EQ(TSettingLoad::LoadSettings(), TLinesRead::TooLarge) << C.keptAs;
        EXPECT_FALSE(G->StartInRunMode);
        EXPECT_FALSE(QFileInfo::exists(File)) << C.keptAs;
        QFile Kept(QDir(Dir.path()).filePath(QString::fromLatin1(C.keptAs)));
        ASSERT_TRUE(Kept.open(QIODevice::ReadOnly)) << C.keptAs;
        EXPECT_TRUE(Kept.readAll().toStdString() == Refused) << C.keptAs << " is not the refused file";
        EXPECT_EQ(TSettingLoad::RefusedText(),
                  QStringLiteral("Die Einstellungsdatei \"pelmora.settings\" ist zu groß und wurde nicht gelesen. "
                                 "Sie ist als \"%1\" aufbewahrt; es gelten die Standardeinstellungen.")
                      .arg(QLatin1String(C.keptAs)));
        TSettingLoad::SaveSettings();
        EXPECT_NE(Text().find("\nstartInRunMode false\n"), std::string::npos) << Text();
    }

    for (int I = 2; I < 100; ++I)
        QFile(File + QStringLiteral(".too-large.%1").arg(I)).open(QIODevice::WriteOnly);
    Write(Refused);
    EXPECT_EQ(TSettingLoad::LoadSettings(), TLinesRead::TooLarge);
    TSettingLoad::SaveSettings();
    EXPECT_TRUE(Text() == Refused) << "the refused file was written over";
    EXPECT_EQ(TSettingLoad::RefusedText(),
              QStringLiteral("Die Einstellungsdatei \"pelmora.settings\" ist zu groß und wurde nicht gelesen. Sie "
                             "bleibt unverändert; bis zum Programmende werden keine Einstellungen gespeichert."));

    Write(Block); // the next start reads a file again, and saves
    EXPECT_EQ(TSettingLoad::LoadSettings(), TLinesRead::Read);
    G->StartInRunMode = false;
    TSettingLoad::SaveSettings();
    EXPECT_NE(Text().find("\nstartInRunMode false\n"), std::string::npos) << Text();
    QDir::setCurrent(Previous);
}

// A settings file name that stands for a named pipe is a file that cannot be
// read or written; neither waits for the other end.
TEST_F(SettingsFile, APipeIsNeitherReadNorWritten)
{
    ASSERT_EQ(::mkfifo(File.toLocal8Bit().constData(), 0600), 0);
    bool Done = true;
    EXPECT_TRUE(ReturnsWithoutPeer(File.toStdString(), [&] { Done = TSettingLoad::LoadSettingsFrom(File); }));
    EXPECT_FALSE(Done);
    EXPECT_TRUE(ReturnsWithoutPeer(File.toStdString(), [&] { Done = TSettingLoad::SaveSettingsTo(File); }));
    EXPECT_FALSE(Done);
    EXPECT_FALSE(QFileInfo(File).isFile()) << "the pipe was replaced";
}
