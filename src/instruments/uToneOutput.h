#pragma once
// Where the tone generator's sound goes: a square wave started at a frequency
// and stopped again, driven from the GUI thread and never blocking it. The
// environment variable PELMORA_TONE picks the back-end once, at first use:
// unset or "alsa" plays on the audio system, "null" only records the calls,
// "wav:<path>" writes what would be played into a WAV file.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

class TToneOutput {
public:
    static constexpr int SampleRate = 48000;
    virtual ~TToneOutput() = default;
    // Sounds Frequency Hz from now on, replacing any tone.
    virtual void Start(int frequency) = 0;
    virtual void Stop() = 0;
};

// The output the tone generators share; made on first use from PELMORA_TONE.
TToneOutput &ToneOutput();
// Replaces it; null brings back the one PELMORA_TONE names at the next use.
void SetToneOutput(std::unique_ptr<TToneOutput> output);
// The back-end a PELMORA_TONE value names; an unknown value names the default.
std::unique_ptr<TToneOutput> CreateToneOutput(std::string_view spec);

// A square wave at a moderate level whose phase runs on across frequency
// changes, so a new frequency does not click.
class TSquareWave {
public:
    static constexpr std::int16_t Level = 6000;
    // Fills Count samples at Frequency Hz; 0 Hz is silence.
    void Fill(std::int16_t *samples, std::size_t count, int frequency);

private:
    double FPhase = 0; // 0..1 within one period
};

// Remembers the calls and plays nothing: Calls holds the frequency of each
// Start and 0 for each Stop, the latest last.
class TNullToneOutput : public TToneOutput {
public:
    static constexpr std::size_t MaxCalls = 1000;
    void Start(int frequency) override { Record(frequency); }
    void Stop() override { Record(0); }
    // The frequency heard now, 0 for silence.
    int Sounding() const { return Calls.empty() ? 0 : Calls.back(); }
    std::deque<int> Calls;

private:
    void Record(int frequency);
};

// Writes what would be played into a 16-bit mono WAV file, at the times the
// clock tells; the file begins with the first tone. The header is renewed
// after every write, so the file is whole even when the program is killed,
// and it counts only the samples that reached the file: a full disk cuts the
// wave short, and once there is room again the wave goes on right after the
// last whole sample.
class TWavToneOutput : public TToneOutput {
public:
    // Milliseconds of a steady clock.
    using TClock = std::function<std::int64_t()>;
    // A pause or tone longer than this is written this long, so an idle
    // program, a long stall or a jump of the clock does not fill the disk.
    static constexpr std::int64_t MaxCatchUpMs = 10000;

    explicit TWavToneOutput(const std::string &path, TClock clock = {});
    ~TWavToneOutput() override;
    void Start(int frequency) override;
    void Stop() override;
    bool IsOpen() const { return FFd >= 0; }

private:
    // Writes the samples from the last call up to now at the frequency that sounded.
    void CatchUp();
    void WriteHeader();

    int FFd = -1;
    TClock FClock;
    TSquareWave FWave;
    bool FBegun = false;
    std::int64_t FLastMs = 0;
    int FFrequency = 0;
    std::uint32_t FDataBytes = 0;
};

#ifdef PELMORA_HAVE_ALSA
// Plays on the audio system's device ("default"), 48 kHz mono, about 20 ms
// ahead: a worker thread opens the device when a tone starts, writes the wave
// at the frequency it reads from an atomic, and closes the device after two
// seconds of silence. A device that does not open leaves a trace line and
// silence.
class TAlsaToneOutput : public TToneOutput {
public:
    explicit TAlsaToneOutput(std::string device = "default");
    ~TAlsaToneOutput() override;
    void Start(int frequency) override;
    void Stop() override;
    // Samples handed to the device so far.
    std::uint64_t FramesWritten() const { return FFramesWritten.load(); }

private:
    void Run();
    // Plays until the request is silence for a while, or the end; false
    // when the device failed.
    bool Play(void *pcm);
    // Waits while the request is Value; returns the new request.
    int WaitWhile(int value);

    const std::string FDevice;
    // > 0 the frequency to play, 0 silence, < 0 the end of the thread.
    std::atomic<int> FRequest{0};
    std::atomic<std::uint64_t> FFramesWritten{0};
    std::thread FThread;
};
#endif
