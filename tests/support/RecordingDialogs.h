#pragma once
// The editor's dialogs for a test: none is answered, every message is kept, so
// a test sees any complaint, and every question is kept and answered with
// ConfirmAnswer.

#include "uPropertyEditor.h"

#include <QStringList>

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
