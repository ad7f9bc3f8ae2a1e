/*
 * Records through a running sound server whose microphone hears what is played into a sink, so
 * `say` speaks and the recorder listens. `pactl` adds and removes devices or sockets while a
 * recording runs, and FullDisk makes writing fail. Recordings are judged by their header, their
 * length and the energy of their samples. After each test `TearDown` makes one more recording, so
 * a test that takes the microphone away has to bring one back.
 */
#include "app/platform/audio_recorder.h"
#include "app/platform/child_process.h"
#include "tests/support/fake_recorder.h"
#include "tests/support/manual_clock.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QtEndian>

#include <sys/resource.h>

#include <cmath>
#include <csignal>

namespace tovrin::test {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

constexpr qint64 headerSize = 44;
constexpr qint64 bytesPerSecond = 32000;

// Fails the test when the command fails. The output is trimmed so that the module number printed
// by `load-module` can be handed to `unload-module`.
QString pactl(const QStringList& arguments) {
    const ProcessResult result = await(runProcess({"pactl", arguments}));
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    return result.standardOutput.trimmed();
}

QString feed() {
    return qEnvironmentVariable("TOVRIN_MICROPHONE_SINK");
}

// Adds a source that hears whatever is played into `sink` and returns its module number. The
// description is the name in capitals: `headset` shows as `HEADSET`.
QString plugIn(const QString& name, const QString& sink) {
    return pactl({"load-module", "module-remap-source", "master=" + sink + ".monitor", "source_name=" + name,
                  "source_properties=device.description=" + name.toUpper()});
}

// Looks for streams that clients have opened. The stream by which the remap module itself reads
// the monitor belongs to another driver and does not count.
bool microphoneIsHeld() {
    return pactl({"list", "short", "source-outputs"}).contains("protocol-native");
}

// Returns while the sound still plays; awaiting the task means waiting until `paplay` has ended.
Task<ProcessResult> say(const QByteArray& wav) {
    writeFile(scratchPath("said.wav"), wav);
    return runProcess({"paplay", {"--device", feed(), scratchPath("said.wav")}});
}

/// The same for every rate of resampling, and less for any sound that is lost.
double energyOf(const QByteArray& wav) {
    double energy = 0;
    for (qsizetype at = headerSize; at + 1 < wav.size(); at += 2)
        energy += std::pow(qFromLittleEndian<qint16>(wav.constData() + at) / 32768.0, 2);
    return energy;
}

// Builds silence as long as the recording and compares size and header, so the sizes stated in the
// header must fit the data that is there.
void expectWholeWav(const QString& path) {
    const QByteArray wav = readFile(path);
    // The division rounds down, and a length just below the real one would lose the last sample.
    // The extra byte prevents that: 32000 bytes of sound count as 32001 / 32000 s, slightly over
    // one second.
    const QByteArray sameLength = silentWav((wav.size() - headerSize + 1) * Duration(1s) / bytesPerSecond);
    EXPECT_EQ(wav.size(), sameLength.size());
    EXPECT_EQ(wav.left(headerSize).toHex(), sameLength.left(headerSize).toHex());
}

/// While it lives, no file grows beyond the size.
class FullDisk {
public:
    explicit FullDisk(rlim_t size) {
        // A write beyond the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write fail with an error that the recorder can report.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        // Lowers the soft limit and keeps the hard one, so the destructor may raise it again.
        const rlimit limit{size, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &previous_); }
    Q_DISABLE_COPY_MOVE(FullDisk)

private:
    rlimit previous_{};
};

class SystemRecorder : public testing::Test {
protected:
    void start(const std::optional<InputDevice>& device = std::nullopt) {
        await(recorder->start(path, device));
    }
    std::optional<QString> stop() { return await(recorder->stop()); }
    // Watches the file on disk, so it also shows that sound is written while the recording goes
    // on. `bytes` counts without the header.
    bool recorded(qint64 bytes) const {
        return eventually([&] { return QFileInfo(path).size() >= headerSize + bytes; });
    }
    bool brokeOff() const {
        return eventually([&] { return console.lines.join(u'\n').contains("recording broke off"); });
    }

    // A start that fails must leave no file behind.
    void expectFailedStart(const char* reason) {
        EXPECT_THAT([&] { start(); }, ThrowsMessage<Error>(HasSubstr(reason)));
        EXPECT_FALSE(QFile::exists(path));
    }

    // Whatever went before, the microphone is let go and the next recording works.
    void TearDown() override {
        // Runs after the locals of the test are gone, so a changed environment or a file limit is
        // already undone here.
        EXPECT_TRUE(eventually([] { return !microphoneIsHeld(); }));
        path = scratchPath("next.wav");
        start();
        EXPECT_TRUE(recorded(1));
        EXPECT_EQ(stop(), path);
    }

    // It stands still, so a stop that ends has really received the last of the sound.
    ManualClock clock;
    std::unique_ptr<AudioRecorder> recorder = createSystemRecorder(clock);
    QString path = scratchPath("recording.wav");
    ConsoleCapture console;
};

TEST_F(SystemRecorder, RecordsAllThatIsSaidIntoAPrivateGrowingFile) {
    EXPECT_EQ(stop(), std::nullopt);
    start();
    EXPECT_TRUE(microphoneIsHeld());
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), 0);
    // The second start is refused, and the first recording goes on undisturbed, as the rest of the
    // test shows.
    EXPECT_THROW(await(recorder->start(scratchPath("second.wav"), std::nullopt)), RecorderError);

    const QByteArray speech = speechWav(1s);
    Task<ProcessResult> speaking = say(speech);
    double loudest = AudioRecorder::silenceDb;
    // Samples the level for as long as `paplay` runs and keeps the highest; the loop ends with the
    // sound.
    ASSERT_TRUE(eventually([&] {
        loudest = std::max(loudest, recorder->amplitude());
        return speaking.isReady();
    }));
    EXPECT_THAT(loudest, testing::AllOf(testing::Gt(-30), testing::Lt(-12)));
    EXPECT_GT(energyOf(readFile(path)), 0);

    EXPECT_EQ(stop(), path);
    expectWholeWav(path);
    // Lost sound lowers the ratio: a tenth missing from evenly loud speech would give about 0.9,
    // far outside the 0.02 allowed.
    EXPECT_NEAR(energyOf(readFile(path)) / energyOf(speech), 1, 0.02);
    EXPECT_EQ(recorder->amplitude(), AudioRecorder::silenceDb);
}

TEST_F(SystemRecorder, StopWaitsForWhatWasSaidWhileTheProgramWasBusy) {
    const QByteArray speech = speechWav(1s);
    writeFile(scratchPath("said.wav"), speech);
    start();
    // Blocks without running the event loop, so a whole second of sound piles up unread. `stop`
    // has to fetch it before it closes the file.
    ASSERT_EQ(QProcess::execute("paplay", {"--device", feed(), scratchPath("said.wav")}), 0);
    EXPECT_EQ(stop(), path);
    EXPECT_NEAR(energyOf(readFile(path)) / energyOf(speech), 1, 0.02);
}

TEST_F(SystemRecorder, AStopRightAfterAStartTakesItsTurn) {
    // The task is not awaited before `stop`, which must wait for the start to finish and then end
    // that same recording.
    Task<> starting = recorder->start(path, std::nullopt);
    EXPECT_EQ(stop(), path);
    await(std::move(starting));
    expectWholeWav(path);
}

TEST_F(SystemRecorder, RecordsTheChosenMicrophoneOrTheDefaultWhenThatHasGone) {
    const InputDevice headset{"headset", "HEADSET"};
    // Asks for the headset but speaks into the sink of the ordinary microphone. Energy in the file
    // therefore means that the recorder listened to the default device.
    const auto heardThroughHeadset = [&] {
        QFile::remove(path);
        start(headset);
        await(say(speechWav(250ms)));
        return energyOf(readFile(stop().value())) > 0;
    };
    // The headset hears the `speakers` sink, where nothing is played, so its recording stays
    // silent as long as it is plugged in.
    const QString module = plugIn(headset.id, "speakers");
    EXPECT_THAT(await(recorder->listInputDevices()),
                testing::ElementsAre(testing::Field(&InputDevice::id, "microphone"), headset));
    EXPECT_FALSE(heardThroughHeadset());
    pactl({"unload-module", module});
    EXPECT_TRUE(heardThroughHeadset());
}

TEST_F(SystemRecorder, KeepsWhatWasSaidBeforeTheMicrophoneWentAndNeverRecordsTheSpeakers) {
    start();
    ASSERT_TRUE(recorded(bytesPerSecond / 2));
    // Removes the microphone but not the sinks, whose monitors could still be recorded. The
    // recorder must break off instead of moving to one of them, and the list of devices must be
    // empty.
    pactl({"unload-module", "module-remap-source"});
    EXPECT_TRUE(brokeOff());
    EXPECT_FALSE(microphoneIsHeld());
    EXPECT_EQ(stop(), path);
    expectWholeWav(path);

    path = scratchPath("unplugged.wav");
    EXPECT_THAT(await(recorder->listInputDevices()), testing::IsEmpty());
    expectFailedStart("No microphone");
    // Brings the microphone back for the recording in `TearDown`.
    plugIn("microphone", feed());
}

TEST_F(SystemRecorder, KeepsWhatFitsOnAFullDisk) {
    await(recorder->listInputDevices());
    {
        // Less than the 44 bytes of the header, so the start itself fails.
        const FullDisk disk(10);
        expectFailedStart("Cannot write the recording");
    }
    {
        // The header fits, with 956 bytes of sound after it, about 30 ms. The start succeeds, the
        // recording breaks off, and `stop` reports the system's error and leaves no file.
        const FullDisk disk(1000);
        start();
        EXPECT_TRUE(brokeOff());
        EXPECT_THAT([&] { stop(); }, ThrowsMessage<Error>(HasSubstr("File too large")));
        EXPECT_FALSE(QFile::exists(path));
    }
    // Leaves room for one second and one byte. A sample has two bytes, so `stop` must cut the odd
    // one off and keep the 32000 before it.
    const FullDisk disk(headerSize + bytesPerSecond + 1);
    start();
    ASSERT_TRUE(recorded(bytesPerSecond + 1));
    EXPECT_EQ(stop(), path);
    EXPECT_EQ(QFileInfo(path).size(), headerSize + bytesPerSecond);
    expectWholeWav(path);
}

TEST_F(SystemRecorder, OutlivesARestartOfTheSoundServer) {
    QString module;
    {
        const QString socket = scratchPath("sound");
        // Opens a second socket on the running server. Unloading it later cuts off this recorder
        // while the server stays up for `pactl` and for `TearDown`.
        module =
            pactl({"load-module", "module-native-protocol-unix", "socket=" + socket, "auth-anonymous=1"});
        // Needed just while the recorder connects; the `pactl` call below must go through the
        // usual socket again.
        const ScopedEnvironment server("PULSE_SERVER", "unix:" + socket);
        start();
    }
    ASSERT_TRUE(recorded(bytesPerSecond / 2));
    pactl({"unload-module", module});
    EXPECT_EQ(stop(), path);
    expectWholeWav(path);
}

TEST_F(SystemRecorder, ReportsASoundServerThatIsMissingOrSilent) {
    const ScopedEnvironment server("PULSE_SERVER", "unix:" + scratchPath("sound"));
    expectFailedStart("can't be reached");
    EXPECT_THROW(await(recorder->listInputDevices()), RecorderError);

    // Accepts connections and never says a word, so the start can end just by its time limit,
    // which the clock reaches at once.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(scratchPath("sound")));
    Task<> starting = recorder->start(path, std::nullopt);
    clock.advance(5s);
    EXPECT_THAT([&] { await(std::move(starting)); }, ThrowsMessage<Error>(HasSubstr("does not answer")));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace tovrin::test
