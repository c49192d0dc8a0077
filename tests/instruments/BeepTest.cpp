#include "FileSizeLimit.h"
#include "ListingFixture.h"
#include "PipeRescue.h"
#include "ThreadSupply.h"
#include "VisualOrder.h"
#include "uPMBeep.h"
#include "uShape.h"
#include "uToneOutput.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <cmath>
#include <optional>
#include <thread>

namespace {

using THeard = std::vector<std::pair<int, int>>; // (ms, Hz or 0 for silence)

// Plays the tone generators' time by a clock of its own: the timer of the
// watched generator fires at every multiple of its interval since it
// started, as the real timer would, and every call that reaches the tone
// output is noted with the time it was made.
class TToneClock {
public:
    TToneClock(TPMBeep *beep, const TNullToneOutput &output) : FBeep(beep), FOutput(output) {}

    // Moves the clock to Ms, firing the timer on its way, then runs Action.
    void At(int ms, const std::function<void()> &action = {})
    {
        Advance(ms);
        const bool wasActive = FBeep->ToneTimer->isActive();
        if (action)
            action();
        Note();
        if (!wasActive && FBeep->ToneTimer->isActive())
            FNextTick = Now + FBeep->ToneTimer->interval();
    }
    THeard Heard;
    int Now = 0;

private:
    void Advance(int ms)
    {
        while (FBeep->ToneTimer->isActive() && FNextTick <= ms) {
            Now = FNextTick;
            FBeep->ToneTimerTick();
            Note();
            FNextTick += FBeep->ToneTimer->interval();
        }
        Now = ms;
    }
    void Note()
    {
        for (; FSeen < FOutput.Calls.size(); ++FSeen)
            Heard.emplace_back(Now, FOutput.Calls[FSeen]);
    }

    TPMBeep *FBeep;
    const TNullToneOutput &FOutput;
    std::size_t FSeen = 0;
    int FNextTick = 0;
};

} // namespace

// Tone generators sound into a null output that the tests read.
class Beep : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        auto output = std::make_unique<TNullToneOutput>();
        Output = output.get();
        SetToneOutput(std::move(output));
    }
    void TearDown() override
    {
        InstrumentTest::TearDown();
        SetToneOutput(nullptr);
    }
    TPMBeep *NewBeep(int mode, int frequency = 500)
    {
        TPMBeep *b = TPMBeep::ElemCreate();
        b->SetMode(mode);
        b->SetFrequency(frequency);
        b->StreamStart();
        return b;
    }
    // A value arrives on a receive thread and its deferred action runs.
    void Value(TPMBeep *b, double v)
    {
        b->SetValue(v);
        DeliverPosted();
    }
    std::vector<int> Calls() const { return {Output->Calls.begin(), Output->Calls.end()}; }

    TNullToneOutput *Output = nullptr;
};

TEST_F(Beep, NewToneGeneratorDefaults)
{
    TPMBeep *b = TPMBeep::ElemCreate();
    EXPECT_EQ(b->ElementType, 16);
    EXPECT_EQ(b->GetTypeName(), "PMBeep");
    EXPECT_EQ(b->IOMode, IOModeInput);
    EXPECT_EQ(b->size(), QSize(160, 40));
    EXPECT_EQ(b->GetDenomText(), "Tongeber");
    EXPECT_EQ(b->NameLabel->text(), "Tongeber");
    EXPECT_EQ(b->SourceLabel->text(), "=");
    EXPECT_EQ(b->NameLabel->geometry(), QRect(28, 0, 157, 20));
    EXPECT_EQ(b->SourceLabel->geometry(), QRect(3, 20, 157, 20));
    EXPECT_EQ(b->ToneIcon->geometry(), QRect(0, 0, 24, 20));
    EXPECT_FALSE(b->ToneIcon->pixmap().isNull());
    EXPECT_EQ(b->Frame()->PenWidth(), 4);
    EXPECT_EQ(b->Frame()->BrushColor(), 0xC0C0C0u);
    EXPECT_EQ(b->Frequency(), 500);
    EXPECT_EQ(b->ToneTimer->interval(), 500);
    EXPECT_FALSE(b->ToneTimer->isActive());
    EXPECT_TRUE(b->StartStop);
    EXPECT_FALSE(b->CyclicRefresh);
    EXPECT_EQ(b->ToneState(), TPMBeep::Idle);
}

// Only numbers above the tolerance during a run sound; a value that is no
// number silences like 0.
TEST_F(Beep, ContinuousToneSoundsWhileTheValueIsAboveZero)
{
    struct TCase {
        bool connected;
        std::vector<double> values;
        std::vector<int> calls;
    };
    const TCase cases[] = {
        {true, {1, 5, 3}, {500}},
        {true, {1, 5, 3, 0}, {500, 0}},
        {true, {1, -2}, {500, 0}},
        {true, {-2}, {}},
        {true, {0.000001}, {}},
        {true, {0.0000011}, {500}},
        {true, {2, NAN}, {500, 0}},
        {true, {NAN}, {}},
        {false, {1, 5}, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values));
        Output->Calls.clear();
        TPMBeep *b = NewBeep(TPMBeep::ModeContinuous);
        if (c.connected)
            Connect();
        for (double v : c.values)
            Value(b, v);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(b->Frame()->BrushColor(), Output->Sounding() ? 0xFFFFFFu : 0xC0C0C0u);
        EXPECT_FALSE(b->ToneTimer->isActive());
        EndRun();
        delete b;
        EXPECT_EQ(SoundManager().SlotCount(), 0);
    }
}

TEST_F(Beep, PulsedToneAlternatesUntilAValueOfZero)
{
    TPMBeep *b = NewBeep(TPMBeep::ModePulsed);
    TToneClock clock(b, *Output);
    Connect();
    clock.At(0, [&] { Value(b, 1); });
    clock.At(700, [&] { Value(b, 3); }); // during the pause: changes nothing
    clock.At(2200, [&] { Value(b, 0); });
    clock.At(5000);
    EXPECT_EQ(clock.Heard, (THeard{{0, 500}, {500, 0}, {1000, 500}, {1500, 0}, {2000, 500}, {2200, 0}}));
    EXPECT_FALSE(b->ToneTimer->isActive());
    EXPECT_EQ(b->ToneState(), TPMBeep::Idle);
}

// Values during a pulse and its pause ask for one more pulse, never more.
TEST_F(Beep, ImpulseModeGivesOnePulsePerValueAndOneMoreForLateValues)
{
    TPMBeep *b = NewBeep(TPMBeep::ModeImpulse);
    TToneClock clock(b, *Output);
    Connect();
    clock.At(0, [&] { Value(b, 1); });
    clock.At(100, [&] { Value(b, 1); });
    EXPECT_TRUE(b->Pending());
    clock.At(700, [&] { Value(b, 1); });
    clock.At(3000);
    EXPECT_EQ(clock.Heard, (THeard{{0, 500}, {500, 0}, {1000, 500}, {1500, 0}}));
    EXPECT_EQ(b->ToneState(), TPMBeep::Idle);
    EXPECT_FALSE(b->ToneTimer->isActive());
    EXPECT_FALSE(b->Pending());

    // Two values whose requests both arrive before either ran start one pulse,
    // and that pulse ends in silence.
    b->SetValue(1);
    b->SetValue(1);
    clock.At(4000, [&] { DeliverPosted(); });
    EXPECT_EQ(SoundManager().SlotCount(), 1);
    clock.At(5000);
    EXPECT_EQ(Output->Sounding(), 0);
    EXPECT_EQ(SoundManager().SlotCount(), 0);
}

// Values from a receive thread that come faster than the GUI thread runs
// leave one action in its queue, and it acts on the last of them.
TEST_F(Beep, AFloodOfValuesLeavesOneActionForTheLast)
{
    TPMBeep *b = NewBeep(TPMBeep::ModeContinuous);
    Connect();
    DeliverPosted();
    struct TCase {
        double last;
        std::vector<int> calls; // all heard so far
    };
    for (const TCase &c : {TCase{0, {}}, TCase{3, {500}}, TCase{NAN, {500, 0}}}) {
        SCOPED_TRACE(c.last);
        const int before = Target.Actions;
        std::thread receiver([&] {
            for (int i = 0; i < 1000; ++i)
                b->SetValue(i % 2);
            b->SetValue(c.last);
        });
        receiver.join();
        DeliverPosted();
        EXPECT_EQ(Target.Actions - before, 1);
        EXPECT_EQ(Calls(), c.calls);
    }
}

TEST_F(Beep, OnTimeSetsThePaceAndTheFrameFlashesOnlyWhenAskedTo)
{
    TPMBeep *b = NewBeep(TPMBeep::ModePulsed, 1000);
    double onTime = 0.25;
    b->SetOnTime(onTime);
    bool flash = false;
    b->SetFlashFrame(flash);
    TToneClock clock(b, *Output);
    Connect();
    clock.At(0, [&] { Value(b, 1); });
    EXPECT_EQ(b->Frame()->BrushColor(), 0xC0C0C0u);
    clock.At(600);
    EXPECT_EQ(clock.Heard, (THeard{{0, 1000}, {250, 0}, {500, 1000}}));
}

// The generator started last is heard; stopping it brings back the one
// below, stopping one below changes nothing heard.
TEST_F(Beep, TheLastStartedGeneratorIsHeard)
{
    TPMBeep *a = NewBeep(TPMBeep::ModeContinuous, 500), *b = NewBeep(TPMBeep::ModeContinuous, 1000);
    Connect();
    Value(a, 1);
    Value(b, 1);
    EXPECT_EQ(Output->Sounding(), 1000);
    Value(b, 0);
    EXPECT_EQ(Output->Sounding(), 500);
    Value(a, 0);
    EXPECT_EQ(Calls(), (std::vector<int>{500, 1000, 500, 0}));

    Output->Calls.clear();
    Value(a, 1);
    Value(b, 1);
    Value(a, 0);
    EXPECT_EQ(Calls(), (std::vector<int>{500, 1000}));
    EXPECT_EQ(SoundManager().SlotCount(), 1);
    EXPECT_EQ(SoundManager().Slot(1), b);
    // Run stop silences every generator.
    b->StreamStop();
    EXPECT_EQ(Output->Sounding(), 0);
    EXPECT_EQ(SoundManager().SlotCount(), 0);
}

// A stack of 20: the 21st replaces the top entry, and a generator started
// twice stands in it once, with no complaint.
TEST_F(Beep, TheStackHoldsTwentyAndEachGeneratorOnce)
{
    std::vector<TPMBeep *> beeps;
    for (int i = 0; i < 21; ++i)
        beeps.push_back(NewBeep(TPMBeep::ModeContinuous, 200 + i));
    for (TPMBeep *b : beeps)
        SoundManager().StartSound(b);
    EXPECT_EQ(SoundManager().SlotCount(), 20);
    EXPECT_EQ(SoundManager().Slot(20), beeps[20]);
    EXPECT_EQ(SoundManager().Slot(19), beeps[18]);
    SoundManager().StopSound(beeps[19]); // replaced: no longer tracked
    EXPECT_EQ(Output->Sounding(), 220);
    SoundManager().StartSound(beeps[20]);
    EXPECT_EQ(SoundManager().SlotCount(), 20);
    EXPECT_EQ(Output->Sounding(), 220);
    for (TPMBeep *b : beeps)
        SoundManager().StopSound(b);
    EXPECT_EQ(SoundManager().SlotCount(), 0);
    EXPECT_EQ(Output->Sounding(), 0);
    // A generator freed while it sounds leaves the stack.
    SoundManager().StartSound(beeps[0]);
    delete beeps[0];
    EXPECT_EQ(SoundManager().SlotCount(), 0);
    EXPECT_EQ(Output->Sounding(), 0);
}

// Run stop ends the tone and the timer; a request posted before the run
// ended and delivered after it starts nothing.
TEST_F(Beep, NoToneOutlivesTheRun)
{
    TPMBeep *b = NewBeep(TPMBeep::ModePulsed);
    Connect();
    Value(b, 1);
    EXPECT_TRUE(b->ToneTimer->isActive());
    b->SetValue(1); // its request arrives only after the run
    EndRun();
    b->StreamStop();
    EXPECT_FALSE(b->ToneTimer->isActive());
    EXPECT_EQ(b->Frame()->BrushColor(), 0xC0C0C0u);
    EXPECT_EQ(Output->Sounding(), 0);

    Connect();
    b->StreamStart();
    b->SetValue(1);
    EndRun();
    b->StreamStop();
    DeliverPosted();
    EXPECT_EQ(Output->Sounding(), 0);
    EXPECT_EQ(SoundManager().SlotCount(), 0);
}

TEST_F(Beep, SettersClampFrequencyAndOnTime)
{
    TPMBeep *b = TPMBeep::ElemCreate();
    for (auto [in, stored] : {std::pair{50, 120}, {119, 120}, {120, 120}, {20000, 15000}, {15001, 15000}, {440, 440}}) {
        int v = in, back = 0;
        b->SetFrequency(v);
        b->GetFrequency(back);
        EXPECT_EQ(v, stored) << in;
        EXPECT_EQ(back, stored) << in;
    }
    for (auto [in, stored, interval] : {std::tuple{0.0, 0.1, 100}, {0.05, 0.1, 100}, {20000.0, 10000.0, 10000000},
                                        {1.0005, 1.0005, 1000}, {0.25, 0.25, 250}}) {
        double v = in, back = 0;
        b->SetOnTime(v);
        b->GetOnTime(back);
        EXPECT_EQ(v, stored) << in;
        EXPECT_EQ(back, stored) << in;
        EXPECT_EQ(b->ToneTimer->interval(), interval) << in;
        // Not rounded to whole seconds or shifted by up to 5 %, as a coarse timer would.
        EXPECT_EQ(b->ToneTimer->timerType(), Qt::PreciseTimer) << in;
    }
    // A tone that sounds keeps its frequency until it starts again.
    Connect();
    b->StreamStart();
    Value(b, 1);
    int f = 2000;
    b->SetFrequency(f);
    EXPECT_EQ(Output->Sounding(), 440);
    Value(b, 0);
    Value(b, 1);
    EXPECT_EQ(Output->Sounding(), 2000);
}

TEST_F(Beep, WithoutTheNameTheFormulaMovesUpAndTheHeightHalves)
{
    TPMBeep *b = TPMBeep::ElemCreate();
    std::string source = "#3*2";
    b->SetSource(source);
    bool off = false, on = true;
    b->SetShowDenom(off);
    EXPECT_EQ(b->height(), 20);
    EXPECT_EQ(b->NameLabel->text(), "=" + Iso("#3*2"));
    EXPECT_TRUE(b->SourceLabel->isHidden());
    b->SetShowDenom(on);
    EXPECT_EQ(b->height(), 40);
    EXPECT_EQ(b->NameLabel->text(), "Tongeber");
    EXPECT_EQ(b->SourceLabel->text(), "=" + Iso("#3*2"));
    EXPECT_FALSE(b->SourceLabel->isHidden());
}

TEST_F(Beep, SaveSetWritesItsKeysAndCopiesKeepThem)
{
    using TKeys = std::vector<std::string>;
    TPMElement::BuildAllLoadSets();
    TPMBeep *b = TPMBeep::ElemCreate();
    EXPECT_EQ(SavedText(b).substr(0, 7), "PMBEEP\n");
    EXPECT_EQ(SavedKeys(b), (TKeys{"disabled", "denom", "source", "showDenom", "position", "size", "mode", "onTime",
                                   "frequency", "hideInRun", "showAnim"}));
    std::string name = "Hupe", source = "#4>2";
    int mode = TPMBeep::ModeImpulse, frequency = 1234, x = 15, y = 25;
    double onTime = 0.75;
    bool off = false, on = true;
    b->SetDenom(name);
    b->SetSource(source);
    b->SetMode(mode);
    b->SetFrequency(frequency);
    b->SetOnTime(onTime);
    b->SetShowDenom(off);
    b->SetHideInRun(on);
    b->SetFlashFrame(off);
    b->SetPosX(x);
    b->SetPosY(y);
    EXPECT_NE(SavedText(b).find("\nmode impuls\n"), std::string::npos);
    ExpectCopiesKeepEverySavedValue(b);
    auto *loaded = static_cast<TPMBeep *>(LoadedCopy(b));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->height(), 20);
    EXPECT_EQ(loaded->ToneTimer->interval(), 750);
    EXPECT_EQ(loaded->Frequency(), 1234);
}

// A number too large for its key still reaches the setter, whose clamp decides;
// a position too far off is ignored by the position rule, as one that fits would be.
TEST_F(Beep, NumbersBeyondTheIntegerRangeInAFileReachTheClamps)
{
    TPMElement::BuildAllLoadSets();
    const struct {
        const char *Line;
        int Frequency;
        double OnTime;
        QPoint Position;
    } cases[] = {
        {"frequency 1234567890123", 15000, 0.5, {0, 0}},
        {"frequency -1234567890123", 120, 0.5, {0, 0}},
        {"frequency 1234567890123Hz", 500, 0.5, {0, 0}},
        {"onTime 1e400", 500, 10000, {0, 0}},
        {"onTime 1e-400", 500, 0.1, {0, 0}},
        {"position x=99999999999 y=-99999999999", 500, 0.5, {0, 0}},
        {"position x=-9000 y=9000", 500, 0.5, {-9000, 9000}},
    };
    for (const auto &c : cases) {
        auto *b = static_cast<TPMBeep *>(LoadedFromText(TPMBeep::LoadSet, std::string("PMBEEP\n") + c.Line + "\n"));
        ASSERT_NE(b, nullptr) << c.Line;
        double onTime = 0;
        b->GetOnTime(onTime);
        EXPECT_EQ(b->Frequency(), c.Frequency) << c.Line;
        EXPECT_EQ(onTime, c.OnTime) << c.Line;
        EXPECT_EQ(b->pos(), c.Position) << c.Line;
    }
}

using BeepListing = Listings;

TEST_F(BeepListing, RowsFollowTheMode)
{
    ASSERT_NE(TPMBeep::Listing, nullptr);
    const auto &rows = TPMBeep::Listing->Entries;
    ASSERT_EQ(rows.size(), 18u);
    auto *b = static_cast<TPMBeep *>(TPMElement::CreateByClassName("TPMBeep"));
    ASSERT_NE(b, nullptr);
    ShowListing(b);
    auto *size = dynamic_cast<TEEEIntPaar *>(rows[6]);
    ASSERT_NE(size, nullptr);
    EXPECT_FALSE(size->Edit2->isEnabled());
    QWidget *onTime = rows[10];
    EXPECT_TRUE(onTime->isHidden()) << "continuous mode has no on-time";
    int pulsed = TPMBeep::ModePulsed;
    b->SetMode(pulsed);
    EXPECT_FALSE(onTime->isHidden());
    auto *description = dynamic_cast<TEEEBeschreibung *>(rows[16]);
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(description->Memo->toPlainText().endsWith("Die Töne werden über das Audiosystem ausgegeben."));
    bool off = false;
    b->SetShowDenom(off);
    EXPECT_EQ(size->Edit2->text(), "20");
    TPropertyEditor::Hide();
}

// The bytes of the file at Path; none when it cannot be read.
static QByteArray FileBytes(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ToneOutput, WavFileHoldsTheFrequencyPlayed)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("tone.wav").toStdString();
    std::int64_t now = 1000;
    {
        TWavToneOutput wav(path, [&] { return now; });
        ASSERT_TRUE(wav.IsOpen());
        wav.Start(1000);
        now += 500;
        wav.Start(3000); // phase runs on
        now += 250;
        wav.Stop();
        now += 60000; // a long pause is cut short
        wav.Start(440);
        now += 100;
    }
    const QByteArray bytes = FileBytes(path);
    ASSERT_GE(bytes.size(), 44);
    auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(24), 48000u);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 22), 1u); // mono
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 34), 16u);
    const quint32 dataBytes = u32(40);
    EXPECT_EQ(u32(4), 36 + dataBytes);
    ASSERT_EQ(dataBytes + 44, quint32(bytes.size()));
    const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData() + 44);
    // Rising zero crossings per part: frequency x length.
    auto crossings = [&](int fromMs, int toMs) {
        int n = 0;
        for (int i = fromMs * 48 + 1; i < toMs * 48; ++i)
            n += samples[i - 1] < 0 && samples[i] > 0;
        return n;
    };
    auto silent = [&](int fromMs, int toMs) {
        for (int i = fromMs * 48; i < toMs * 48; ++i)
            if (samples[i] != 0)
                return false;
        return true;
    };
    EXPECT_EQ(dataBytes, quint32(2 * 48 * (500 + 250 + 10000 + 100)));
    EXPECT_NEAR(crossings(0, 500), 500, 1);
    EXPECT_NEAR(crossings(500, 750), 750, 1);
    EXPECT_TRUE(silent(750, 10750));
    EXPECT_NEAR(crossings(10750, 10850), 44, 1);
}

// A stall or a jump of the clock while a tone sounds writes at most 10 s of
// it, as a long pause does; a clock that goes back writes nothing.
TEST(ToneOutput, WavCatchUpOfAToneIsCutLikeAPause)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("tone.wav").toStdString();
    std::int64_t now = 0;
    {
        TWavToneOutput wav(path, [&] { return now; });
        wav.Start(1000);
        now += 3600 * 1000; // an hour with the tone on
        wav.Start(2000);
        now -= 5000;
        wav.Stop();
    }
    const QByteArray bytes = FileBytes(path);
    ASSERT_GE(bytes.size(), 44);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 40), quint32(2 * 48 * TWavToneOutput::MaxCatchUpMs));
    EXPECT_EQ(bytes.size(), 44 + 2 * 48 * TWavToneOutput::MaxCatchUpMs);
    const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData() + 44);
    int rising = 0;
    for (int i = 1; i < 48 * TWavToneOutput::MaxCatchUpMs; ++i)
        rising += samples[i - 1] < 0 && samples[i] > 0;
    EXPECT_NEAR(rising, 10000, 1); // 1000 Hz for 10 s
}

// A file-size limit cuts the wave short: the header counts the whole samples
// that reached the file, the file ends with them, and once there is room
// again the wave goes on right after them, without a gap of silence.
TEST(ToneOutput, AWavFileCutShortByAFullDiskHoldsWhatItsHeaderCounts)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("tone.wav").toStdString();
    std::int64_t now = 0;
    {
        TWavToneOutput wav(path, [&] { return now; });
        wav.Start(1000);
        now += 500;
        {
            TFileSizeLimit full(30001); // room for 29 957 bytes after the header
            wav.Start(1000);
        }
        now += 100;
        wav.Stop();
    }
    const QByteArray bytes = FileBytes(path);
    ASSERT_GE(bytes.size(), 44);
    const quint32 dataBytes = qFromLittleEndian<quint32>(bytes.constData() + 40);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), 36 + dataBytes);
    EXPECT_EQ(dataBytes, quint32(29956 + 2 * 48 * 100)) << "whole samples before the cut, then the rest";
    ASSERT_EQ(qint64(bytes.size()), 44 + qint64(dataBytes));
    const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData() + 44);
    int silent = 0;
    for (quint32 i = 0; i < dataBytes / 2; ++i)
        silent += samples[i] == 0;
    EXPECT_EQ(silent, 0) << "the tone sounds throughout";
}

TEST(ToneOutput, EnvironmentNamesTheBackEnd)
{
    EXPECT_NE(dynamic_cast<TNullToneOutput *>(CreateToneOutput("null").get()), nullptr);
    QTemporaryDir dir;
    auto wav = CreateToneOutput(("wav:" + dir.filePath("x.wav")).toStdString());
    ASSERT_NE(dynamic_cast<TWavToneOutput *>(wav.get()), nullptr);
    EXPECT_TRUE(static_cast<TWavToneOutput *>(wav.get())->IsOpen());
    // A file that cannot be opened, also a named pipe, which is not waited on.
    const std::string pipe = dir.filePath("pipe.wav").toStdString();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string &name : {std::string("/no/such/folder/x.wav"), pipe}) {
        std::unique_ptr<TToneOutput> unopened;
        EXPECT_TRUE(ReturnsWithoutPeer(pipe, [&] { unopened = CreateToneOutput("wav:" + name); })) << name;
        ASSERT_NE(dynamic_cast<TWavToneOutput *>(unopened.get()), nullptr);
        EXPECT_FALSE(static_cast<TWavToneOutput *>(unopened.get())->IsOpen()) << name;
        unopened->Start(500); // stays silent and quiet
        unopened->Stop();
    }
    TNullToneOutput null;
    for (int i = 0; i < 1500; ++i)
        null.Start(200 + i);
    EXPECT_EQ(null.Calls.size(), TNullToneOutput::MaxCalls);
    EXPECT_EQ(null.Sounding(), 1699);
}

#ifdef PELMORA_HAVE_ALSA
// The audio system's back-end plays into its "null" device, which every
// machine has; a device that does not open leaves silence, and neither
// blocks the caller.
TEST(ToneOutput, AudioSystemBackEndPlaysWhileATonesSoundsAndNeverBlocks)
{
    {
        TAlsaToneOutput alsa("null");
        alsa.Start(1000);
        EXPECT_TRUE(PollUntil([&] { return alsa.FramesWritten() >= 4800; }));
        alsa.Start(2000);
        alsa.Stop();
    }
    TAlsaToneOutput missing("no-such-device");
    missing.Start(1000);
    missing.Stop();
    missing.Start(500);
    EXPECT_EQ(missing.FramesWritten(), 0u);
}

// A system that makes no thread leaves the tone silent instead of ending the program.
TEST(ToneOutput, WithoutItsThreadTheAudioSystemBackEndStaysSilent)
{
    std::optional<TAlsaToneOutput> alsa;
    {
        TNoNewThreads refused;
        alsa.emplace("null");
    }
    alsa->Start(1000);
    alsa->Stop();
    EXPECT_EQ(alsa->FramesWritten(), 0u);
}
#endif
