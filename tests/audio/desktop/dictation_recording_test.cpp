/*
 * Runs the dictation pipeline on the system's real recorder, with fakes for the speech engine and
 * the text field that keep what they are given. A known sound is played into the sink behind the
 * microphone, and what reaches the engine is compared with it by energy. pactl shows from outside
 * whether the microphone is held, and a listing of the temporary folder whether a recording stayed
 * behind. The tests need a running sound server and TOVRIN_MICROPHONE_SINK with the name of that
 * sink.
 */
#include "app/dictation/dictation_pipeline.h"
#include "app/platform/child_process.h"
#include "app/platform/folders.h"
#include "tests/support/fake_recorder.h"
#include "tests/support/manual_clock.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>

namespace tovrin::test {
namespace {

using testing::IsEmpty;

/// Keeps what it was given to hear.
class Listener final : public SpeechEngine {
public:
    Task<QString> transcribe(QString audioPath, QString, std::optional<QString>) override {
        // The file is read during the call, because it is gone once the pipeline has finished.
        heard = readFile(audioPath);
        co_return "send the report today";
    }

    QByteArray heard;
};

class Field final : public ContextSource, public TextInserter {
public:
    Task<DictationContext> getContext() override { return completed(DictationContext{.appName = "Notes"}); }
    Task<> insert(QString text) override {
        inserted.append(text);
        return completed();
    }

    QStringList inserted;
};

/// The same for every rate of resampling, and less for any sound that is lost.
double energyOf(const QByteArray& wav) {
    double energy = 0;
    // Skips a WAV header of 44 bytes and takes 16-bit samples, scaled to the range from -1 to 1: a
    // sample of 16384 is 0.5 and adds 0.25. The test on at + 1 leaves out half a sample at the
    // end, and an empty recording gives 0.
    for (qsizetype at = 44; at + 1 < wav.size(); at += 2)
        energy += std::pow(qFromLittleEndian<qint16>(wav.constData() + at) / 32768.0, 2);
    return energy;
}

// A source output is a stream that records from a source.
bool microphoneIsHeld() {
    const ProcessResult sources = await(runProcess({"pactl", {"list", "short", "source-outputs"}}));
    return sources.standardOutput.contains("protocol-native");
}

class SystemDictation : public testing::Test {
protected:
    // The pipeline gets pointers to the fixture's members, so it must not outlive the test.
    std::unique_ptr<DictationPipeline> pipeline() {
        return std::make_unique<DictationPipeline>(PipelineSetup{.recorder = &service,
                                                                 .speechEngine = engine,
                                                                 .contextSource = field,
                                                                 .inserter = field,
                                                                 .language = "en",
                                                                 .clock = &clock,
                                                                 .audioFocus = &focus});
    }

    static QStringList recordings() {
        return QDir(temporaryFolder()).entryList({"brisko-*"}, QDir::Files | QDir::Hidden);
    }

    // It stands still, so that a stop that ends has really received the last of the sound.
    ManualClock clock;
    AudioFocus focus;
    std::unique_ptr<AudioRecorder> recorder = createSystemRecorder(clock);
    // The service refers to the recorder, and the recorder was given the clock, so these members
    // must stay in this order: they are built from top to bottom and destroyed the other way
    // round.
    RecorderService service{*recorder};
    std::shared_ptr<Listener> engine = std::make_shared<Listener>();
    std::shared_ptr<Field> field = std::make_shared<Field>();
};

TEST_F(SystemDictation, HearsEverySyllableAndLeavesNoRecordingBehind) {
    const QByteArray speech = speechWav(1s);
    writeFile(scratchPath("said.wav"), speech);
    const auto dictation = pipeline();
    await(dictation->startRecording());
    EXPECT_TRUE(microphoneIsHeld());
    ASSERT_EQ(recordings().size(), 1);
    // Nobody but the owner may list the folder while a recording lies in it.
    EXPECT_EQ(QFileInfo(temporaryFolder()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    // Waits until paplay has ended, so that the whole sound was played before the recording is
    // finished.
    ASSERT_EQ(await(runProcess({"paplay",
                                {"--device", qEnvironmentVariable("TOVRIN_MICROPHONE_SINK"),
                                 scratchPath("said.wav")}}))
                  .exitCode,
              0);
    // The clock does not move while the sound plays. This step alone gives the recording its
    // length by that clock.
    clock.advance(2s);
    const std::optional<PipelineResult> result = await(dictation->finish(true));

    ASSERT_TRUE(result);
    EXPECT_TRUE(result->pasted);
    // A ratio of 1 means that nothing was lost. Losing more than 2 percent of the energy fails,
    // such as a cut at either end.
    EXPECT_NEAR(energyOf(engine->heard) / energyOf(speech), 1, 0.02);
    EXPECT_THAT(field->inserted, testing::ElementsAre("send the report today"));
    EXPECT_THAT(recordings(), IsEmpty());
    // The sound server may list the stream for a moment longer, so this waits instead of looking
    // once.
    EXPECT_TRUE(eventually([] { return !microphoneIsHeld(); }));
}

TEST_F(SystemDictation, ADiscardedRecordingLetsGoOfTheMicrophoneAndGoes) {
    const auto dictation = pipeline();
    await(dictation->startRecording());
    EXPECT_TRUE(microphoneIsHeld());
    await(dictation->discardRecording());
    EXPECT_THAT(recordings(), IsEmpty());
    EXPECT_TRUE(eventually([] { return !microphoneIsHeld(); }));
    // Discarding must not send the sound to the engine.
    EXPECT_TRUE(engine->heard.isEmpty());
}

} // namespace
} // namespace tovrin::test
