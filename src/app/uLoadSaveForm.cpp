/*
 * Shows load and save progress in a small embedded form. A blue panel holds a grey back and a blue
 * bar whose width follows the percent. Open resets the bar to 0 and shows the form through
 * ShowEmbedded. SetMax and then StepIt advance the bar. Finish holds the full bar briefly and
 * closes the form through CloseEmbedded.
 */
#include "uLoadSaveForm.h"

#include "uGraphicTools.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace {

QWidget *ColouredBox(QWidget *Parent, const char *Name, TColor C)
{
    auto *W = new QWidget(Parent);
    W->setObjectName(QLatin1String(Name));
    QPalette P = W->palette();
    P.setColor(QPalette::Window, ToQColor(C));
    W->setPalette(P);
    W->setAutoFillBackground(true);
    return W;
}

constexpr int FinishPauseMs = 200;

} // namespace

TFormLoadSave::TFormLoadSave(QWidget *Owner) : QWidget(Owner)
{
    setObjectName(QStringLiteral("FormLoadSave"));
    resize(500, 64);
    FPanel = ColouredBox(this, "PanelProgressBar", 0x4080FF);
    FPanel->setGeometry(8, 24, 484, 32);
    auto *Back = ColouredBox(FPanel, "ImageProgDisabled", 0xA8A8A8);
    Back->setGeometry(0, 0, 484, 32);
    FBar = ColouredBox(FPanel, "ImageProgress", 0x4080FF);
    FBar->setGeometry(2, 2, 0, 28);
}

void TFormLoadSave::Open(const QString &Title)
{
    FTitle = Title;
    SetPosition(0);
    if (ShowEmbedded)
        ShowEmbedded(this, Title);
}

void TFormLoadSave::SetMax(int N)
{
    // A count of 0 or less is taken as 1, so StepIt never divides by zero. SetMax also takes the
    // first step at once.
    FMax = std::max(1, N);
    FStep = 1;
    StepIt();
}

void TFormLoadSave::StepIt()
{
    // With FMax 4, the steps give 26, 51, 76 and 101; SetPosition clamps the last to 100.
    SetPosition(FStep * 100 / FMax + 1);
    ++FStep;
}

void TFormLoadSave::SetPosition(int Percent)
{
    FPercent = std::clamp(Percent, 0, 100);
    // The bar keeps a 2-pixel border inside the 484-pixel panel. 100 % gives 484 - 4 = 480, 50 %
    // gives 238, and 0 % gives 0 rather than a negative width.
    FBar->resize(std::max(0, FPercent * FPanel->width() / 100 - 4), FBar->height());
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The full bar stays a moment, so even a quick load is seen to finish.
void TFormLoadSave::Finish()
{
    QEventLoop Loop;
    QTimer::singleShot(FinishPauseMs, &Loop, &QEventLoop::quit);
    // A local event loop keeps painting for FinishPauseMs while ignoring user input, then Close
    // runs.
    Loop.exec(QEventLoop::ExcludeUserInputEvents);
    Close();
}

void TFormLoadSave::Close()
{
    if (CloseEmbedded)
        CloseEmbedded();
}
