#pragma once
// The about box: product name, version and build date, and two texts about the program.

#include "uLangStrings.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;

class TFormAbout : public QWidget
{
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);

    void FillTexts();

    QLabel *Label1;
    QPlainTextEdit *MemoVersion;
    QPlainTextEdit *MemoInfo;
    QPlainTextEdit *MemoLicense;
};

// The program version that the settings and project files store.
extern const char *const PelmoraVersion;

namespace uabout {
extern const TResString saboutpelmora;
}
