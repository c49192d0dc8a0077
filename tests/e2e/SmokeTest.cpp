// The real program in a real X window: it starts, shows its main window titled
// "Pelmora", and the window shows the edit page.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool OnPath(const std::string &program)
{
    const char *path = std::getenv("PATH");
    std::string p = path ? path : "";
    for (size_t start = 0; start <= p.size();) {
        size_t end = p.find(':', start);
        if (end == std::string::npos)
            end = p.size();
        if (access((p.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// A child process that is ended (SIGTERM, then joined) when the handle goes.
class TChild
{
public:
    TChild(const std::vector<std::string> &argv, const std::string &dir)
    {
        FPid = fork();
        if (FPid != 0)
            return;
        if (!dir.empty() && chdir(dir.c_str()) != 0)
            _exit(127);
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    ~TChild()
    {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
    }
    bool Running() const { return FPid > 0 && waitpid(FPid, nullptr, WNOHANG) == 0; }

private:
    pid_t FPid = -1;
};

std::string Output(const std::string &command)
{
    std::string out;
    if (FILE *f = popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, f))
            out.append(buf, n);
        pclose(f);
    }
    return out;
}

struct TGeometry { int x, y, w, h; };

std::optional<TGeometry> WindowNamed(const std::string &display, const std::string &name)
{
    const std::string info = Output("xwininfo -display " + display + " -name '" + name + "' 2>/dev/null");
    auto field = [&](const char *label) -> std::optional<int> {
        std::smatch m;
        if (std::regex_search(info, m, std::regex(std::string(label) + R"(:\s+(-?\d+))")))
            return std::stoi(m[1]);
        return std::nullopt;
    };
    auto x = field("Absolute upper-left X"), y = field("Absolute upper-left Y");
    auto w = field("Width"), h = field("Height");
    if (!x || !y || !w || !h)
        return std::nullopt;
    return TGeometry{*x, *y, *w, *h};
}

template <class F> bool WaitFor(F condition, std::chrono::seconds bound)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace

TEST(Smoke, StartsWithItsTitleAndShowsTheEditPage)
{
    if (!OnPath("Xvfb") || !OnPath("xwininfo"))
        GTEST_SKIP() << "Xvfb or xwininfo is not installed (packages xvfb, x11-utils); "
                        "the real-window test needs them";

    // Xvfb picks a free display itself and writes its number into the pipe once it
    // accepts clients.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    TChild xvfb({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1280x800x24",
                 "-nolisten", "tcp"}, "");
    close(pipeFds[1]);
    std::string number;
    char c;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeFds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    const std::string display = ":" + number;

    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("pelmora-e2e-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    TChild program({PELMORA_BIN}, dir.string());

    // The window is found by its title; it may be mapped before it has its final size.
    std::optional<TGeometry> window;
    const bool shown = WaitFor([&] {
        window = WindowNamed(display, "Pelmora");
        return window && window->w == 974 && window->h == 509;
    }, std::chrono::seconds(30));
    ASSERT_TRUE(window.has_value()) << "no window titled \"Pelmora\" appeared";
    EXPECT_TRUE(shown) << "the window is " << window->w << " x " << window->h;
    EXPECT_TRUE(program.Running());

    static int argc = 1;
    static char name[] = "pelmora-e2e";
    static char *argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    // The strip along the bottom of the page area, below the sheet, shows the edit
    // page's colour $D2EAEC; the tab bar right of its five tabs shows its silver.
    const QColor edit(0xEC, 0xEA, 0xD2), silver(0xC0, 0xC0, 0xC0);
    const QPoint page(window->x + window->w / 2, window->y + window->h - 8);
    const QPoint tabBar(window->x + 700, window->y + 10);
    QImage shot;
    const bool painted = WaitFor([&] {
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return shot.pixelColor(page) == edit && shot.pixelColor(tabBar) == silver;
    }, std::chrono::seconds(30));
    shot.save(QString::fromStdString((dir / "screenshot.png").string()));
    EXPECT_TRUE(painted) << "page area " << shot.pixelColor(page).name().toStdString() << ", tab bar "
                         << shot.pixelColor(tabBar).name().toStdString() << "; screenshot in " << dir;
    if (!::testing::Test::HasFailure()) // a failure leaves the screenshot for a look
        std::filesystem::remove_all(dir);
}
