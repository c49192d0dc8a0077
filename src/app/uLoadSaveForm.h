#pragma once
// The small progress form the project reader and writer show inside the main
// window while they work.

#include "uFileLoader.h"

#include <QWidget>
#include <functional>

class TFormLoadSave : public QWidget, public TLoadSaveProgress {
public:
    explicit TFormLoadSave(QWidget *Owner = nullptr);

    void Open(const QString &Title) override;
    void SetMax(int N) override;
    void StepIt() override;
    // Clamps to 0..100 and repaints at once; only events other than user
    // input are processed, so nothing the user does runs into a load or save.
    void SetPosition(int Percent) override;
    void Finish() override;
    void Close() override;

    int Percent() const { return FPercent; }
    QWidget *ProgressBar() const { return FBar; }
    QString Title() const { return FTitle; }

    // Shows the form without waiting, and closes it, through the embedded
    // forms of the main window; set by the shell.
    std::function<void(QWidget *, const QString &)> ShowEmbedded;
    std::function<void()> CloseEmbedded;

private:
    QWidget *FPanel;
    QWidget *FBar;
    QString FTitle = QStringLiteral("Datei...");
    int FPercent = 0;
    int FMax = 1;
    int FStep = 1;
};
