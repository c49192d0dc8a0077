#pragma once
// An instrument test whose project folder is a fresh temporary folder, for
// instruments that read or write files named relative to it.

#include "InstrumentFixture.h"
#include "uFileLoader.h"
#include "uLineFile.h"
#include "ProjectFolder.h"

#include <QTemporaryDir>
#include <string>

class ProjectFolderTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        TPMElement::BuildAllLoadSets();
        UseProjectFolder(Dir.path().toStdString() + "/");
        TLineFile::ForgetWritten();
    }
    void TearDown() override
    {
        TCurrentProject::Reset();
        InstrumentTest::TearDown();
    }
    std::string InFolder(const std::string &name) const { return Dir.path().toStdString() + "/" + name; }

    QTemporaryDir Dir;
};
