#pragma once
// A fixture with the properties panel and every class's listing built, which
// fails a test whose rows complained, plus the save-set helpers.

#include "InstrumentFixture.h"
#include "SaveSetHelpers.h"
#include "uPropertyEditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStringList>

// Answers no dialog and keeps every message, so a test sees any complaint;
// questions are kept too and answered with ConfirmAnswer.
class TRecordingDialogs : public TEEDialogs {
public:
    bool ChooseColor(TColor &) override { return false; }
    bool ChooseFont(TFont &) override { return false; }
    bool ChooseFile(TEEFileDialog &, QString &) override { return false; }
    void Message(const QString &text) override { Messages << text; }
    bool Confirm(const QString &text) override
    {
        Questions << text;
        return ConfirmAnswer;
    }
    QStringList Messages;
    QStringList Questions;
    bool ConfirmAnswer = false;
};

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
