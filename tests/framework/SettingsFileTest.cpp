// The settings file: keys in order, round trip, relative last project, and
// the start options with a project that no longer exists.

#include "PipeRescue.h"
#include "uConvert.h"
#include "uFileLoader.h"
#include "uGlobalSettings.h"
#include "uSettingLoader.h"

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
        ProjectPath.clear();
        LastProjectFile.clear();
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
    ProjectPath = "/home/u/proj/";
    LastProjectFile = "/home/u/proj/panel.pelm";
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
    std::string Folder;
    TGlobalSettings::OnProjectPath = [&](const std::string &F) { Folder = F; };
    ASSERT_TRUE(TSettingLoad::LoadSettingsFrom(File));
    TGlobalSettings::OnProjectPath = nullptr;
    EXPECT_EQ(Applied, std::vector<std::string>{"en"});
    EXPECT_EQ(ProjectPath, "/data/p/");
    EXPECT_EQ(Folder, "/data/p/");
    EXPECT_EQ(LastProjectFile, "/data/p/plant.pelm");
    EXPECT_EQ(G->DecimalChoice, 1);
    EXPECT_EQ(G->DecimalSep, '.');
    EXPECT_TRUE(G->StartInRunMode);
    EXPECT_FALSE(G->AutoLoadProject);
}

TEST_F(SettingsFile, NoFileOrEmptyValuesKeepWhatIsThere)
{
    ProjectPath = "/keep/";
    EXPECT_FALSE(TSettingLoad::LoadSettingsFrom(File));
    Write("PMGLOBALGENERAL\nlanguage \"nn\"\nprojectPath \"\"\nlastProjectFile \"\"\n");
    ASSERT_TRUE(TSettingLoad::LoadSettingsFrom(File));
    EXPECT_TRUE(Applied.empty()) << "\"nn\" applies no language";
    EXPECT_EQ(ProjectPath, "/keep/");
    EXPECT_EQ(LastProjectFile, "");
}

TEST_F(SettingsFile, AutoLoadOfAMissingProjectForgetsIt)
{
    LastProjectFile = QDir(Dir.path()).filePath("gone.pelm").toStdString();
    G->AutoLoadProject = true;
    G->StartInRunMode = true;
    int News = 0, RunPage = 0;
    TGlobalSettings::NewProject = [&] {
        ++News;
        LastProjectFile.clear();
    };
    TGlobalSettings::SelectRunPage = [&] { ++RunPage; };
    G->ApplyStartOptions();
    EXPECT_EQ(News, 2);
    EXPECT_EQ(RunPage, 1);
    EXPECT_EQ(LastProjectFile, "");
    ASSERT_TRUE(TSettingLoad::SaveSettingsTo(File));
    EXPECT_NE(Text().find("\nlastProjectFile \"\"\n"), std::string::npos);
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
