// The real program in a real X window: it starts, shows its main window titled
// "Pelmora", and the window shows the edit page.

#include "RealWindow.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(Smoke, StartsWithItsTitleAndShowsTheEditPage)
{
    if (!OnPath({"Xvfb", "xwininfo"}))
        GTEST_SKIP() << "Xvfb or xwininfo is not installed (packages xvfb, x11-utils); "
                        "the real-window test needs them";
    ASSERT_FALSE(XDisplay().empty()) << "Xvfb did not start";
    const std::filesystem::path dir = FreshFolder("pelmora-e2e");
    TChild program({PELMORA_BIN}, dir.string(), (dir / "program.log").string());

    // The window is found by its title.
    const auto [window, shown] = AwaitWindow("Pelmora", StartCap);
    ASSERT_TRUE(window.has_value()) << "no window titled \"Pelmora\" appeared; the program "
                                    << (program.Running() ? "runs" : "ended") << ", its output is in "
                                    << dir / "program.log";
    EXPECT_TRUE(shown) << "the window is " << window->Frame.width() << " x " << window->Frame.height();
    EXPECT_TRUE(program.Running());

    // The sheet shows the edit page's colour $D2EAEC, the sheet tab strip along the
    // bottom of the page area its grey right of the tabs, and the tab bar right of
    // its five tabs its silver.
    const QColor edit(0xEC, 0xEA, 0xD2), strip(0xE4, 0xE4, 0xE4), silver(0xC0, 0xC0, 0xC0);
    const QRect &frame = window->Frame;
    const QPoint page(frame.x() + frame.width() / 2, frame.y() + frame.height() / 2);
    const QPoint sheetTabs(frame.x() + frame.width() / 2, frame.bottom() - 7);
    const QPoint tabBar(frame.x() + 700, frame.y() + 10);
    QImage shot;
    const bool painted = WaitFor([&] {
        shot = GrabScreen();
        return shot.pixelColor(page) == edit && shot.pixelColor(sheetTabs) == strip &&
               shot.pixelColor(tabBar) == silver;
    }, SlowCap(std::chrono::seconds(30)));
    shot.save(QString::fromStdString((dir / "screenshot.png").string()));
    EXPECT_TRUE(painted) << "page area " << shot.pixelColor(page).name().toStdString() << ", sheet tabs "
                         << shot.pixelColor(sheetTabs).name().toStdString() << ", tab bar "
                         << shot.pixelColor(tabBar).name().toStdString() << "; screenshot in " << dir;
    if (!::testing::Test::HasFailure()) // a failure leaves the screenshot for a look
        std::filesystem::remove_all(dir);
}
