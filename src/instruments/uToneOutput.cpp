/*
 * Builds the tone back-ends and the one output they share. ToneOutput fills a static slot on first
 * use from PELMORA_TONE through CreateToneOutput, and SetToneOutput swaps the slot. The WAV writer
 * turns the time between calls into square-wave samples. The audio back-end hands the requested
 * frequency through an atomic to a worker thread, which opens the device, writes 5 ms periods and
 * closes it again when idle.
 */
#include "uToneOutput.h"

#include "uRegularFile.h"
#include "uTrace.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#ifdef PELMORA_HAVE_ALSA
#include "uMakeThread.h"

#include <alsa/asoundlib.h>
#endif

namespace {

std::unique_ptr<TToneOutput> &OutputSlot()
{
    static std::unique_ptr<TToneOutput> output;
    return output;
}

std::unique_ptr<TToneOutput> DefaultToneOutput()
{
#ifdef PELMORA_HAVE_ALSA
    return std::make_unique<TAlsaToneOutput>();
#else
    Trace("TToneOutput: built without the audio system, the tone stays silent");
    return std::make_unique<TNullToneOutput>();
#endif
}

} // namespace

TToneOutput &ToneOutput()
{
    std::unique_ptr<TToneOutput> &output = OutputSlot();
    // An empty slot, whether at first use or after SetToneOutput(nullptr), reads the environment
    // again.
    if (!output) {
        const char *spec = std::getenv("PELMORA_TONE");
        output = CreateToneOutput(spec ? spec : "");
    }
    return *output;
}

void SetToneOutput(std::unique_ptr<TToneOutput> output)
{
    OutputSlot() = std::move(output);
}

std::unique_ptr<TToneOutput> CreateToneOutput(std::string_view spec)
{
    if (spec == "null")
        return std::make_unique<TNullToneOutput>();
    // substr(0, 4) of a shorter spec is just that spec, so a short value never matches and never
    // throws.
    if (spec.substr(0, 4) == "wav:") {
        auto wav = std::make_unique<TWavToneOutput>(std::string(spec.substr(4)));
        // The output is returned even when the file did not open; with a negative descriptor
        // CatchUp returns early and nothing is written.
        if (!wav->IsOpen())
            TraceValue("TToneOutput: the WAV file does not open", spec.substr(4));
        return wav;
    }
    // An empty spec and "alsa" both reach the default without a trace line.
    if (!spec.empty() && spec != "alsa")
        TraceValue("TToneOutput: unknown PELMORA_TONE, the audio system is used", spec);
    return DefaultToneOutput();
}

void TSquareWave::Fill(std::int16_t *samples, std::size_t count, int frequency)
{
    if (frequency <= 0) {
        std::fill(samples, samples + count, std::int16_t(0));
        return;
    }
    // step is the fraction of a period per sample. At 1000 Hz it is 1/48, so 24 samples are high
    // and 24 low in each 48-sample period.
    const double step = double(frequency) / TToneOutput::SampleRate;
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = FPhase < 0.5 ? Level : std::int16_t(-Level);
        FPhase += step;
        // This keeps FPhase in 0..1. Silence above returns without touching FPhase, so the next
        // tone goes on at the same phase.
        FPhase -= std::floor(FPhase);
    }
}

void TNullToneOutput::Record(int frequency)
{
    Calls.push_back(frequency);
    // Only the latest MaxCalls entries are kept; Sounding reads the newest, so it stays right.
    if (Calls.size() > MaxCalls)
        Calls.pop_front();
}

// ---- WAV file ----

namespace {

constexpr std::uint32_t WavHeaderBytes = 44;
// The largest data chunk whose RIFF size still fits its 32 bits.
constexpr std::uint32_t MaxWavDataBytes = 0xFFFFFFFFu - WavHeaderBytes;

// Lowest byte first: 48000 with 4 bytes writes 0x80, 0xBB, 0x00, 0x00.
void PutLE(char *at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = char((value >> (8 * i)) & 0xFF);
}

std::int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

TWavToneOutput::TWavToneOutput(const std::string &path, TClock clock)
    : FClock(clock ? std::move(clock) : TClock(SteadyMs))
{
    // The header is written at once, so a file with no tone yet holds a header counting 0 data
    // bytes.
    FFd = OpenRegularFile(path, TFileOpen::Create);
    if (FFd >= 0)
        WriteHeader();
    // Time before the first Start is measured but not written, because FBegun is still false.
    FLastMs = FClock();
}

TWavToneOutput::~TWavToneOutput()
{
    // A pause is written only when a tone follows it.
    if (FFrequency > 0)
        CatchUp();
    if (FFd >= 0)
        ::close(FFd);
}

void TWavToneOutput::Start(int frequency)
{
    // The span that just ended is written at the old frequency before the new one takes over.
    CatchUp();
    FBegun = true;
    FFrequency = frequency;
}

void TWavToneOutput::Stop()
{
    CatchUp();
    FFrequency = 0;
}

void TWavToneOutput::CatchUp()
{
    const std::int64_t now = FClock();
    const std::int64_t ms = std::min(now - FLastMs, MaxCatchUpMs);
    // FLastMs moves on even when nothing is written, so skipped or clamped time is never written
    // later.
    FLastMs = now;
    if (FFd < 0 || !FBegun || ms <= 0)
        return;
    // For example, 250 ms gives 250 * 48000 / 1000 = 12000 samples, or 24000 bytes. The std::min
    // below clamps this to the room left, so a full file only gets its header rewritten.
    std::uint64_t count = std::uint64_t(ms) * SampleRate / 1000;
    count = std::min<std::uint64_t>(count, (MaxWavDataBytes - FDataBytes) / 2);
    // Writing starts where the counted data ends, not at the file's end, so the samples follow the
    // last whole sample. If the seek fails, only the header is renewed.
    const off_t end = off_t(WavHeaderBytes) + off_t(FDataBytes);
    std::int16_t chunk[4800];
    char bytes[2 * std::size(chunk)];
    if (::lseek(FFd, end, SEEK_SET) != end)
        count = 0;
    while (count > 0) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(count, std::size(chunk)));
        FWave.Fill(chunk, n, FFrequency);
        for (std::size_t i = 0; i < n; ++i)
            PutLE(bytes + 2 * i, std::uint16_t(chunk[i]), 2);
        // A byte count is turned into whole samples; an odd trailing byte does not count.
        const std::size_t written = WriteAll(FFd, std::string_view(bytes, 2 * n)) / 2;
        FDataBytes += std::uint32_t(2 * written);
        if (written < n) {
            // Half a sample a full disk let through goes: the file ends with
            // the data the header counts, and the next write follows it.
            if (::ftruncate(FFd, off_t(WavHeaderBytes) + off_t(FDataBytes)) != 0)
                Trace("TToneOutput: the WAV file ends in a part of a sample");
            break;
        }
        count -= n;
    }
    WriteHeader();
}

void TWavToneOutput::WriteHeader()
{
    char header[WavHeaderBytes];
    std::memcpy(header, "RIFF", 4);
    PutLE(header + 4, WavHeaderBytes - 8 + FDataBytes, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutLE(header + 16, 16, 4); // format chunk size
    PutLE(header + 20, 1, 2);  // PCM
    PutLE(header + 22, 1, 2);  // mono
    PutLE(header + 24, SampleRate, 4);
    PutLE(header + 28, SampleRate * 2, 4); // bytes per second
    PutLE(header + 32, 2, 2);              // bytes per sample
    PutLE(header + 34, 16, 2);             // bits per sample
    std::memcpy(header + 36, "data", 4);
    PutLE(header + 40, FDataBytes, 4);
    // The header is written only when the seek to the start succeeds.
    if (::lseek(FFd, 0, SEEK_SET) == 0)
        WriteAll(FFd, std::string_view(header, sizeof header));
}

// ---- the audio system ----

#ifdef PELMORA_HAVE_ALSA

namespace {

constexpr snd_pcm_uframes_t PeriodFrames = TToneOutput::SampleRate / 200; // 5 ms
constexpr int IdlePeriods = 400;                                          // 2 s of silence
constexpr unsigned LatencyUs = 20000;
constexpr int WaitMs = 50;

// The library's own messages would go to the terminal; a trace line says enough.
void QuietAlsa(const char *, int, const char *, int, const char *, ...) {}

snd_pcm_t *OpenDevice(const std::string &device)
{
    snd_pcm_t *pcm = nullptr;
    // The device is opened non-blocking, so writes return -EAGAIN instead of stalling the worker.
    int err = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (err >= 0)
        err = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                 TToneOutput::SampleRate, 1, LatencyUs);
    if (err >= 0)
        return pcm;
    TraceValue("TAlsaToneOutput: no audio device, the tone stays silent", snd_strerror(err));
    // A device that opened but rejected the parameters is closed before returning null.
    if (pcm)
        snd_pcm_close(pcm);
    return nullptr;
}

} // namespace

TAlsaToneOutput::TAlsaToneOutput(std::string device) : FDevice(std::move(device))
{
    // snd_lib_error_set_handler sets one handler for the whole library, not per device.
    snd_lib_error_set_handler(&QuietAlsa);
    // Without its thread the tone stays silent, as without a device.
    MakeThread(FThread, [this] { Run(); }, "TAlsaToneOutput (the tone stays silent)");
}

TAlsaToneOutput::~TAlsaToneOutput()
{
    // -1 ends both the wait in Run and the loops in Play; notify_all wakes a thread blocked in
    // FRequest.wait.
    FRequest.store(-1);
    FRequest.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TAlsaToneOutput::Start(int frequency)
{
    // A start is always positive, because 0 means silence and negative means the end: Start(0)
    // plays 1 Hz.
    FRequest.store(std::max(frequency, 1));
    FRequest.notify_all();
}

void TAlsaToneOutput::Stop()
{
    FRequest.store(0);
    FRequest.notify_all();
}

int TAlsaToneOutput::WaitWhile(int value)
{
    // std::atomic::wait returns only once the value differs from value. The value loaded
    // afterwards may already have changed again.
    FRequest.wait(value);
    return FRequest.load();
}

void TAlsaToneOutput::Run()
{
    for (;;) {
        int request = WaitWhile(0);
        if (request < 0)
            return;
        snd_pcm_t *pcm = OpenDevice(FDevice);
        if (pcm) {
            const bool ok = Play(pcm);
            snd_pcm_close(pcm);
            if (ok)
                continue;
        }
        // Silent until this tone ends; the next one tries the device again.
        while ((request = FRequest.load()) > 0)
            WaitWhile(request);
        if (request < 0)
            return;
    }
}

bool TAlsaToneOutput::Play(void *device)
{
    auto *pcm = static_cast<snd_pcm_t *>(device);
    TSquareWave wave;
    std::int16_t period[PeriodFrames];
    for (int silent = 0; silent <= IdlePeriods;) {
        const int request = FRequest.load();
        if (request < 0)
            break;
        // Each positive request resets the count. A silent period writes zeros, so the device
        // keeps running until IdlePeriods + 1 silent periods, about 2 s, have passed.
        silent = request > 0 ? 0 : silent + 1;
        wave.Fill(period, PeriodFrames, request);
        for (snd_pcm_uframes_t done = 0; done < PeriodFrames;) {
            if (FRequest.load() < 0)
                break;
            snd_pcm_sframes_t n = snd_pcm_writei(pcm, period + done, PeriodFrames - done);
            // When the device buffer is full, this waits up to WaitMs for room and retries the
            // remaining frames.
            if (n == -EAGAIN || n == 0) {
                snd_pcm_wait(pcm, WaitMs);
                continue;
            }
            // After a successful recover, n stays negative and the same frames are written again.
            if (n < 0 && snd_pcm_recover(pcm, int(n), 1) < 0) {
                TraceValue("TAlsaToneOutput: the audio device failed", snd_strerror(int(n)));
                snd_pcm_drop(pcm);
                return false;
            }
            if (n > 0) {
                done += snd_pcm_uframes_t(n);
                FFramesWritten += std::uint64_t(n);
            }
        }
    }
    // snd_pcm_drop discards the frames still queued instead of playing them out.
    snd_pcm_drop(pcm);
    return true;
}

#endif
