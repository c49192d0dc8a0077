#pragma once
// Named pipes for the tests of what must never wait on one. A pipe's opening
// waits for a peer at the other end; should the call under test wait so, the
// rescue comes after a while as that peer, so the test fails instead of
// hanging.

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class TPipeRescue {
public:
    explicit TPipeRescue(std::string path) : FPath(std::move(path)), FThread([this] { Watch(); }) {}
    ~TPipeRescue()
    {
        Done();
        if (FReader >= 0)
            ::close(FReader);
    }
    // The call returned; true when it had to be freed.
    bool Done()
    {
        {
            std::lock_guard lock(FMutex);
            FDone = true;
        }
        FWake.notify_all();
        if (FThread.joinable())
            FThread.join();
        return FRescued;
    }

private:
    // A reader frees a writer's opening; with it there, a writer that comes
    // and goes frees a reader's. The reading end stays open until the end, so
    // that what the freed writer writes does not end the process.
    void Watch()
    {
        std::unique_lock lock(FMutex);
        if (FWake.wait_for(lock, std::chrono::seconds(10), [this] { return FDone; }))
            return;
        FRescued = true;
        FReader = ::open(FPath.c_str(), O_RDONLY | O_NONBLOCK);
        const int writer = ::open(FPath.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }

    std::string FPath;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FDone = false;
    bool FRescued = false;
    int FReader = -1;
    std::thread FThread;
};

// Whether call returns while nothing is at the other end of the pipe at path.
inline bool ReturnsWithoutPeer(const std::string &path, const std::function<void()> &call)
{
    TPipeRescue rescue(path);
    call();
    return !rescue.Done();
}
