/*
 * Provides the outside world for the end-to-end tests. A global gtest environment starts one Xvfb
 * for the whole test program and points DISPLAY and QT_QPA_PLATFORM at it. TChild forks, execs and
 * reaps helper processes. The window helpers run xwininfo and xdotool, or speak Xlib directly.
 * Screenshots go through a QGuiApplication that the first GrabScreen creates and TearDown deletes
 * before ending the server, and the polling waits go through WaitFor at a 50 ms pace.
 */
#include "RealWindow.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <regex>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Last: Xlib's macros would clash with the declarations above.
#include <X11/Xlib.h>

namespace {

bool OnPath(const std::string &Program)
{
    const char *Path = std::getenv("PATH");
    const std::string P = Path ? Path : "";
    // The loop runs while Start <= size, so the entry after the last colon is tested too; an unset
    // PATH is read as one empty entry.
    for (size_t Start = 0; Start <= P.size();) {
        size_t End = P.find(':', Start);
        if (End == std::string::npos)
            End = P.size();
        if (access((P.substr(Start, End - Start) + "/" + Program).c_str(), X_OK) == 0)
            return true;
        Start = End + 1;
    }
    return false;
}

} // namespace

std::string Output(const std::vector<std::string> &Argv)
{
    // Each argument is wrapped in single quotes for the shell; if popen fails the result is an
    // empty string.
    std::string Command;
    for (const std::string &A : Argv)
        Command += "'" + A + "' ";
    std::string Out;
    if (FILE *F = popen((Command + "2>/dev/null").c_str(), "r")) {
        char Buf[512];
        // fread returns 0 at end of file or on error, which ends the loop.
        while (size_t N = fread(Buf, 1, sizeof Buf, F))
            Out.append(Buf, N);
        pclose(F);
    }
    return Out;
}

bool OnPath(const std::vector<std::string> &Tools)
{
    for (const std::string &T : Tools)
        if (!OnPath(T))
            return false;
    return true;
}

// ---- child processes ----

TChild::TChild(const std::vector<std::string> &Argv, const std::string &Dir, const std::string &Log,
               const std::function<void()> &InChild)
{
    // The parent returns at once with the child's pid, or -1 if fork failed, which Reap and
    // Running then treat as no process.
    FPid = fork();
    if (FPid != 0)
        return;
    // In the child the order is InChild, then the working folder, then the log redirection, then
    // exec. Any failure ends it with _exit(127), so the child never runs on in the test program's
    // code or flushes its copied stdio buffers.
    if (InChild)
        InChild();
    if (!Dir.empty() && chdir(Dir.c_str()) != 0)
        _exit(127);
    if (!Log.empty()) {
        const int Fd = open(Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (Fd < 0 || dup2(Fd, STDOUT_FILENO) < 0 || dup2(Fd, STDERR_FILENO) < 0)
            _exit(127);
        close(Fd);
    }
    std::vector<char *> Args;
    for (const std::string &A : Argv)
        Args.push_back(const_cast<char *>(A.c_str()));
    Args.push_back(nullptr);
    // Casting away const is needed because execvp takes char *const[]; the strings stay valid
    // because exec replaces the process.
    execvp(Args[0], Args.data());
    _exit(127);
}

TChild::~TChild()
{
    // Only a started child not yet reaped is sent SIGTERM, then waited for without WNOHANG.
    if (FPid > 0 && !FEnded) {
        kill(FPid, SIGTERM);
        Reap(0);
    }
}

bool TChild::Reap(int Options)
{
    // A reaped pid cannot be waited for twice, so after the first success the cached result is
    // returned.
    if (FPid <= 0 || FEnded)
        return FEnded;
    int WaitStatus = 0;
    if (waitpid(FPid, &WaitStatus, Options) != FPid)
        return false;
    FEnded = true;
    // For a child ended by the destructor's SIGTERM, this leaves FExitCode at -1 and sets
    // FEndSignal to SIGTERM's number.
    FExitCode = WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : -1;
    FEndSignal = WIFSIGNALED(WaitStatus) ? WTERMSIG(WaitStatus) : 0;
    return true;
}

// With WNOHANG, waitpid returns 0 while the child still runs, so Reap returns false and Running
// returns true.
bool TChild::Running() { return FPid > 0 && !Reap(WNOHANG); }

bool TChild::WaitExit(std::chrono::milliseconds Bound)
{
    return WaitFor([this] { return Reap(WNOHANG); }, Bound);
}

// ---- the X server ----

namespace {

class TXServer : public ::testing::Environment
{
public:
    // Without -noreset the server resets whenever its last client leaves, and
    // a client that connects just then (the program, while the test looks
    // for its window) is refused.
    void SetUp() override
    {
        // Without Xvfb, Display stays empty, and the tests see that through XDisplay.
        if (!OnPath(std::string("Xvfb")))
            return;
        int Fds[2];
        if (pipe(Fds) != 0)
            return;
        FServer.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(Fds[1]), "-screen", "0",
                                                 "1280x800x24", "-nolisten", "tcp", "-noreset"},
                        "");
        // The parent closes its write end so that read hits end of file if Xvfb exits without
        // writing, instead of blocking.
        close(Fds[1]);
        // Xvfb writes the number of the free display it chose into the pipe
        // once it accepts clients.
        std::string Number;
        char C;
        // Reads up to the newline; for example "1\n" makes Display ":1".
        while (read(Fds[0], &C, 1) == 1 && C != '\n')
            Number += C;
        close(Fds[0]);
        if (Number.empty())
            return;
        Display = ":" + Number;
        // This is set before any Qt connection, so GrabScreen's application and every child
        // started later use this server.
        setenv("DISPLAY", Display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    // The screenshots' connection goes before the server does.
    void TearDown() override
    {
        delete QGuiApplication::instance();
        FServer.reset();
        Display.clear();
    }

    std::string Display;

private:
    std::optional<TChild> FServer;
};

// Registered during static initialisation; gtest owns the object, and the pointer is kept only to
// read Display.
TXServer *const XServer = static_cast<TXServer *>(::testing::AddGlobalTestEnvironment(new TXServer));

} // namespace

const std::string &XDisplay() { return XServer->Display; }

// ---- windows ----

std::optional<TWindow> WindowNamed(const std::string &Display, const std::string &Title)
{
    const std::string Info = Output({"xwininfo", "-display", Display, "-name", Title});
    auto Field = [&](const std::string &Pattern) -> std::optional<std::string> {
        std::smatch M;
        if (std::regex_search(Info, M, std::regex(Pattern)))
            return M[1].str();
        return std::nullopt;
    };
    // If any field is missing, for example because no window has that title and xwininfo's error
    // went to /dev/null, the result is nullopt.
    const auto Id = Field(R"(Window id: (0x[0-9a-fA-F]+))");
    const auto X = Field(R"(Absolute upper-left X:\s+(-?\d+))"), Y = Field(R"(Absolute upper-left Y:\s+(-?\d+))");
    const auto W = Field(R"(Width:\s+(\d+))"), H = Field(R"(Height:\s+(\d+))");
    if (!Id || !X || !Y || !W || !H)
        return std::nullopt;
    return TWindow{std::stoul(*Id, nullptr, 16), QRect(std::stoi(*X), std::stoi(*Y), std::stoi(*W), std::stoi(*H)),
                   Field(R"(Map State:\s+(\w+))") == "IsViewable"};
}

namespace {

bool Xdotool(const std::string &Display, const std::string &Arguments)
{
    // Succeeds only when the shell and xdotool exit with status 0.
    return std::system(("DISPLAY=" + Display + " xdotool " + Arguments + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

// A synced move to where the pointer already is waits for a motion that
// never comes: the pointer moves only when it must.
bool ClickAt(const std::string &Display, QPoint Where, int Button, int Count)
{
    const std::string X = std::to_string(Where.x()), Y = std::to_string(Where.y());
    const std::string At = Output({"env", "DISPLAY=" + Display, "xdotool", "getmouselocation", "--shell"});
    // getmouselocation --shell prints "X=..." and "Y=..." lines. For a pointer already at 100,50
    // and a target of 100,50 the command is just "click --repeat 1 --delay 100 1".
    const bool There = At.find("X=" + X + "\n") != std::string::npos && At.find("Y=" + Y + "\n") != std::string::npos;
    return Xdotool(Display, (There ? "" : "mousemove --sync " + X + " " + Y + " ") + "click --repeat " +
                                std::to_string(Count) + " --delay 100 " + std::to_string(Button));
}

bool Minimise(const std::string &Display, const TWindow &Window)
{
    return Xdotool(Display, "windowminimize " + std::to_string(Window.Id));
}

bool PressKeys(const std::string &Display, const std::string &Keys)
{
    return Xdotool(Display, "key " + Keys);
}

bool TypeKeys(const std::string &Display, const TWindow &Window, const std::string &Keys)
{
    const std::string Command = "xdotool windowfocus --sync " + std::to_string(Window.Id) + " key " + Keys;
    return std::system(("DISPLAY=" + Display + " " + Command + " >/dev/null 2>&1").c_str()) == 0;
}

QImage GrabScreen()
{
    // The argument count and vector are static because QGuiApplication keeps references to them
    // for its whole life.
    if (!QGuiApplication::instance()) {
        static int Argc = 1;
        static char Name[] = "pelmora-e2e";
        static char *Argv[] = {Name, nullptr};
        new QGuiApplication(Argc, Argv); // lives as long as the test program
    }
    // grabWindow(0) grabs the root window, which is the whole screen.
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

std::optional<QRect> ColourBox(const QImage &Shot, QColor Colour, QRect Area)
{
    // Each matching pixel adds a 1x1 rectangle; a union with an empty Box gives that pixel alone.
    // Matches at (3,4) and (10,6) give the rectangle from (3,4) to (10,6), 8 by 3, so a coloured
    // frame yields its outer box.
    Area &= Shot.rect();
    QRect Box;
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X)
            if (Shot.pixelColor(X, Y) == Colour)
                Box |= QRect(X, Y, 1, 1);
    if (Box.isEmpty())
        return std::nullopt;
    return Box;
}

std::filesystem::path FreshFolder(const std::string &Stem)
{
    static int Count = 0;
    const std::filesystem::path Dir = std::filesystem::temp_directory_path() /
                                      (Stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++Count));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    return std::filesystem::canonical(Dir);
}

TShownWindow AwaitWindow(const std::string &Title, std::chrono::milliseconds Bound)
{
    TShownWindow Shown;
    // Shown.Window keeps the last lookup even on timeout, so a caller can report a window seen at
    // another size.
    Shown.Sized = WaitFor([&] {
        Shown.Window = WindowNamed(XDisplay(), Title);
        return Shown.Window && Shown.Window->Frame.size() == QSize(974, 509);
    }, Bound);
    return Shown;
}

// What a window manager sends when the user closes the window.
bool RequestClose(const std::string &Display, const TWindow &Window)
{
    ::Display *D = XOpenDisplay(Display.c_str());
    if (!D)
        return false;
    XEvent E{};
    E.xclient.type = ClientMessage;
    E.xclient.window = Window.Id;
    E.xclient.message_type = XInternAtom(D, "WM_PROTOCOLS", False);
    // Format 32 because the WM_PROTOCOLS message carries its atom and time as longs in data.l.
    E.xclient.format = 32;
    E.xclient.data.l[0] = static_cast<long>(XInternAtom(D, "WM_DELETE_WINDOW", False));
    E.xclient.data.l[1] = CurrentTime;
    const Status Sent = XSendEvent(D, Window.Id, False, NoEventMask, &E);
    // XSync makes the server handle the send before the connection closes; XSendEvent's nonzero
    // status is reported as success.
    XSync(D, False);
    XCloseDisplay(D);
    return Sent != 0;
}
