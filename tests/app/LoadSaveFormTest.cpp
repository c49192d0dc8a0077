// The progress form's arithmetic and bar.

#include "uLoadSaveForm.h"

#include <gtest/gtest.h>

TEST(LoadSaveForm, StepsAndClampedPositions)
{
    TFormLoadSave F;
    std::vector<int> Seen;
    F.SetMax(4);
    Seen.push_back(F.Percent());
    for (int I = 0; I < 3; ++I) {
        F.StepIt();
        Seen.push_back(F.Percent());
    }
    // With a maximum of 4 the percent already reads 26 before any step, and the third step reaches
    // 100.
    EXPECT_EQ(Seen, (std::vector<int>{26, 51, 76, 100}));
    F.SetPosition(50);
    // At position 50 the bar is 50 * 484 / 100 - 4 = 238 wide.
    EXPECT_EQ(F.ProgressBar()->width(), 50 * 484 / 100 - 4);
    // A negative position is clamped, so both percent and bar width fall to 0.
    F.SetPosition(-3);
    EXPECT_EQ(F.Percent(), 0);
    EXPECT_EQ(F.ProgressBar()->width(), 0);
    F.SetMax(0);
    EXPECT_EQ(F.Percent(), 100) << "at least one step";
}

TEST(LoadSaveForm, ShownAndClosedThroughTheEmbeddedForms)
{
    TFormLoadSave F;
    std::vector<std::string> Log;
    // Open passes the form itself and its title to ShowEmbedded; Finish then calls CloseEmbedded.
    F.ShowEmbedded = [&](QWidget *W, const QString &T) {
        EXPECT_EQ(W, &F);
        Log.push_back("show " + T.toStdString());
    };
    F.CloseEmbedded = [&] { Log.push_back("close"); };
    F.Open("Lädt Datei");
    F.Finish();
    EXPECT_EQ(Log, (std::vector<std::string>{"show Lädt Datei", "close"}));
}
