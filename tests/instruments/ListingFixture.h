#pragma once
// A fixture with the properties panel and every class's listing built, which
// fails a test whose rows complained, plus the save-set helpers.

#include "InstrumentFixture.h"
#include "RecordingDialogs.h"
#include "SaveSetHelpers.h"
#include "uPropertyEditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStringList>

// Replaces the edit's text by the clipboard's, as Ctrl+V does, and finishes editing.
inline void PasteAndFinish(QLineEdit *edit, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    edit->selectAll();
    edit->paste();
    emit edit->editingFinished();
}

class Listings : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        Panel = new QWidget(RunSheet.get());
        Panel->setGeometry(400, 0, EEPanelWidth, 600);
        TPropertyEditor::EEInit(Panel);
        TPropertyEditor::SetDialogs(&Dialogs);
        TPMElement::BuildAllLoadSets();
        TPMElement::BuildAllListings();
    }
    void TearDown() override
    {
        EXPECT_TRUE(Dialogs.Messages.isEmpty()) << Dialogs.Messages.join('\n').toStdString();
        TPropertyEditor::SetDialogs(nullptr);
        TPropertyEditor::EEDone();
        InstrumentTest::TearDown();
    }
    // Shows the instrument's listing and re-reads every row from it.
    static void ShowListing(TPMElement *e)
    {
        TPropertyEditor::Show(e->GetListing(), e);
        TPropertyEditor::Refresh();
    }
    QWidget *Panel = nullptr;
    TRecordingDialogs Dialogs;
};
