/*
 * Runs whole dictations against scripted parts and checks the result, the log, the text that lands
 * in the field and the files left behind. A run goes from startRecording, which asks for the
 * context, to finish, which stops the recorder, checks the audio, has it transcribed, polishes or
 * rewrites the text and pastes it. The scripted engine, refiner and field note what reaches them
 * and can fail or wait at a gate, which lets a test cancel at an exact point. Time comes from a
 * manual clock, so stage durations are exact. Tests with a preview engine also listen in while the
 * recording still runs.
 */
#include "app/bridge/native_bridge.h"
#include "app/dictation/checks/audio_checks.h"
#include "app/dictation/dictation_pipeline.h"
#include "app/dictation/preview_transcriber.h"
#include "app/dictation/speech/local_engines.h"
#include "tests/support/fake_host.h"
#include "tests/support/fake_recorder.h"
#include "tests/support/http_peer.h"
#include "tests/support/manual_clock.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace tovrin::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Answers with its script, and notes what it was given and what the file held at that moment.
class ScriptedEngine : public PromptableSpeechEngine {
public:
    struct Call {
        QString path;
        QByteArray bytes;
        std::optional<QString> prompt;
    };

    // Goes through transcribeDetailed, so either way in leaves one entry in calls and obeys the
    // same gate and failure.
    Task<QString> transcribe(QString audioPath, QString language, std::optional<QString> prompt) override {
        co_return (co_await transcribeDetailed(audioPath, language, prompt)).text;
    }

    Task<TranscriptionResult> transcribeDetailed(QString audioPath, QString language,
                                                 std::optional<QString> prompt) override {
        // The bytes are read now because the pipeline deletes the recording afterwards. The call
        // is noted ahead of the gate, so a test that sees calls fill up knows the engine has been
        // reached and is waiting.
        calls.append({audioPath, QFile::exists(audioPath) ? readFile(audioPath) : QByteArray(), prompt});
        languages.append(language);
        if (gate)
            co_await *gate;
        if (failure)
            throw EngineException("scripted", *failure);
        co_return answer;
    }

    TranscriptionResult answer{"send the report today"};
    std::optional<QString> failure;
    // When set, holds each transcription until the test completes it. The failure and the answer
    // are looked at after that.
    std::optional<SharedResult<>> gate;
    QList<Call> calls;
    QStringList languages;
};

/// A quick engine that can also hear a recording that is still running.
class PreviewEngine final : public ScriptedEngine, public PreviewTranscriber {
public:
    bool isReadyForPreview() const override { return ready; }
    // Kept in previews and not in calls, so that a test can tell listening in from the
    // transcription at the end.
    Task<TranscriptionResult> transcribePreview(QByteArray wav, QString, std::optional<QString>) override {
        previews.append(wav);
        co_return answer;
    }

    bool ready = true;
    // The audio of each preview, as the pipeline handed it over.
    QList<QByteArray> previews;
};

class ScriptedRefiner final : public Refiner {
public:
    Task<QString> refine(QString transcript, DictationContext, ToneProfile tone, Dictionary) override {
        heard.append(transcript);
        tones.append(tone.id);
        if (failure)
            throw Error(*failure);
        // Without a set answer the transcript comes back in capitals, which makes polished text
        // easy to tell from raw text.
        co_return answer.value_or(transcript.toUpper());
    }

    std::optional<QString> answer;
    std::optional<QString> failure;
    QStringList heard;
    QStringList tones;
};

/// The field of the dictation: its context, and what lands in it.
class ScriptedField final : public ContextSource, public TextInserter {
public:
    Task<DictationContext> getContext() override {
        ++contextRequests;
        if (contextFailure)
            throw Error(*contextFailure);
        co_return context;
    }

    Task<> insert(QString text) override {
        // offered is filled before the gate and the refusal, inserted after both. A test can thus
        // tell an attempted paste from one that landed, and an empty offered proves that none was
        // tried.
        offered.append(text);
        if (gate)
            co_await *gate;
        if (refuses)
            throw PasteRefused();
        inserted.append(text);
    }

    DictationContext context{
        .appName = "Notes", .appId = "org.example.notes", .textBeforeCursor = "Dear team,"};
    std::optional<QString> contextFailure;
    bool refuses = false;
    std::optional<SharedResult<>> gate;
    int contextRequests = 0;
    QStringList offered;
    QStringList inserted;
};

// Lets a test check which stages ran and in what order, without their durations.
QStringList namesOf(const QList<StageTiming>& timings) {
    QStringList names;
    for (const StageTiming& timing : timings)
        names.append(timing.name);
    return names;
}

class Pipeline : public testing::Test {
protected:
    // The folder must exist before a recorder writes into it.
    Pipeline() { createPrivateFolder(tempDir); }

    // Collects the fixture's parts as they are at the time of the call, so a test that needs
    // another whisperMode, rewrite or engine sets it first. The recorder, clock and audio focus
    // are passed as pointers and have to outlive the pipeline.
    PipelineSetup setup() {
        return {.recorder = &service,
                .speechEngine = engine,
                .refiner = std::make_shared<NoRefiner>(),
                .contextSource = field,
                .inserter = field,
                .dictionary = dictionary,
                .language = "en",
                .whisperMode = whisperMode,
                .rewrite = rewrite,
                .log = [this](const QString& line) { log.append(line); },
                .tempDir = tempDir,
                .clock = &clock,
                .audioFocus = &focus};
    }

    /// Records for that long and finishes.
    std::optional<PipelineResult> dictate(Duration held = 2s, bool paste = true) {
        // A new pipeline for each dictation, on the same recorder, field and log, so what those
        // noted adds up over several calls in one test.
        pipeline = std::make_unique<DictationPipeline>(setup());
        await(pipeline->startRecording());
        // Moves the time by hand between start and finish, which makes the record stage last
        // exactly as long as held.
        clock.advance(held);
        return await(pipeline->finish(paste));
    }

    /// Records and starts finishing, leaving the run in the engine's hands.
    Task<std::optional<PipelineResult>> dictateInBackground() {
        // No coroutine itself: the start has been awaited to its end by the time this returns, and
        // the task handed back is that of finish, still open if a gate is closed.
        pipeline = std::make_unique<DictationPipeline>(setup());
        await(pipeline->startRecording());
        clock.advance(2s);
        return pipeline->finish(true);
    }

    // Counts folders and hidden entries too, so a forgotten working folder shows up as well as a
    // forgotten recording.
    QStringList leftInTempDir() const {
        return QDir(tempDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Uses the same name each time, so a later call replaces the earlier recording.
    QString writeRecording(const QByteArray& bytes) const {
        QString path = tempDir + "/given.wav";
        writeFile(path, bytes);
        return path;
    }

    ManualClock clock;
    AudioFocus focus;
    FakeRecorder recorder;
    // Holds on to the recorder and is therefore declared after it.
    RecorderService service{recorder};
    const QString tempDir = scratchPath("tmp");
    std::shared_ptr<ScriptedEngine> engine = std::make_shared<ScriptedEngine>();
    std::shared_ptr<ScriptedField> field = std::make_shared<ScriptedField>();
    Dictionary dictionary;
    bool whisperMode = false;
    RewriteFunction rewrite;
    QStringList log;
    // Declared last and so destroyed first, while the service, clock, focus and log that it was
    // given are still there.
    std::unique_ptr<DictationPipeline> pipeline;
};

// The plain case, followed through every part: one context request, one transcription, one paste
// and no file left.
TEST_F(Pipeline, TranscribesAndPastesWithoutPolishing) {
    std::optional<QString> published;
    PipelineSetup parts = setup();
    parts.onRawText = [&](const QString& raw) { published = raw; };
    pipeline = std::make_unique<DictationPipeline>(std::move(parts));
    await(pipeline->startRecording());
    EXPECT_TRUE(pipeline->isRecording());
    // The context is asked for at the start of the recording, before finish is called.
    EXPECT_EQ(field->contextRequests, 1);
    clock.advance(2s);
    const std::optional<PipelineResult> result = await(pipeline->finish(true));

    ASSERT_TRUE(result);
    EXPECT_EQ(result->rawText, "send the report today");
    EXPECT_EQ(result->text, result->rawText);
    EXPECT_TRUE(result->pasted);
    EXPECT_FALSE(result->rewrite);
    EXPECT_FALSE(result->cancelReason);
    EXPECT_EQ(result->context, field->context);
    EXPECT_EQ(result->toneId, toneFor({}, field->context).id);
    EXPECT_THAT(namesOf(result->timings), ElementsAre("record", "prep", "stt", "paste"));
    EXPECT_EQ(result->timings.front().duration, 2s);
    // The clock moves during the recording alone, so the other stages last 0 ms and the total is
    // the 2 s of speech.
    EXPECT_EQ(result->totalTime(), 2s);
    EXPECT_THAT(field->inserted, ElementsAre("send the report today"));
    EXPECT_EQ(published, "send the report today");

    // The recording was the speaker's alone, in the private folder, and it is gone once the text landed.
    ASSERT_EQ(recorder.startedPaths.size(), 1);
    EXPECT_EQ(recorder.startedPaths.front(),
              tempDir + "/brisko-" + QString::number(clock.start.time_since_epoch().count()) + ".wav");
    ASSERT_EQ(engine->calls.size(), 1);
    EXPECT_EQ(engine->calls.front().path, recorder.startedPaths.front());
    EXPECT_EQ(engine->calls.front().bytes, recorder.wav);
    EXPECT_TRUE(engine->calls.front().prompt);
    EXPECT_THAT(engine->languages, ElementsAre("en"));
    EXPECT_THAT(leftInTempDir(), IsEmpty());
    EXPECT_FALSE(pipeline->isRecording());
    // A finished run can no longer be cancelled.
    EXPECT_FALSE(pipeline->cancel());
    // The transcript has 21 characters, which is the number the log gives.
    EXPECT_THAT(log, ElementsAre("녹음 시작", "STT 0ms: 21자", "붙여넣기 0ms"));
}

// Both recordings end in a result with a reason, not in an empty optional, and both stop before
// the engine is asked. The stages end with prep for that reason.
TEST_F(Pipeline, DropsAShortPressOrAQuietRecordingWithoutAskingTheEngine) {
    const std::optional<PipelineResult> tooShort = dictate(250ms);
    ASSERT_TRUE(tooShort);
    EXPECT_EQ(tooShort->cancelReason, SpeechCancel::tooShort);
    EXPECT_THAT(namesOf(tooShort->timings), ElementsAre("record", "prep"));
    EXPECT_EQ(tooShort->timings.front().duration, 250ms);
    EXPECT_TRUE(log.contains("받아쓰기 취소 — cancel tooShort (250ms)")) << log.join("\n").toStdString();

    // Long enough this time but so faint that no window counts as voiced, so the second check
    // drops it and not the one for length.
    recorder.wav = speechWav(2s, 0.0005);
    const std::optional<PipelineResult> quiet = dictate(2s);
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->cancelReason, SpeechCancel::noSpeechEnergy);
    EXPECT_THAT(namesOf(quiet->timings), ElementsAre("record", "prep"));
    EXPECT_TRUE(log.last().startsWith("받아쓰기 취소 — cancel noSpeechEnergy (audio 2000ms voiced 0ms"))
        << log.last().toStdString();

    for (const PipelineResult& dropped : {*tooShort, *quiet}) {
        EXPECT_EQ(dropped.text, "");
        EXPECT_EQ(dropped.rawText, "");
        EXPECT_FALSE(dropped.pasted);
        // No tone is reported for a recording that was dropped before there was a text to polish.
        EXPECT_FALSE(dropped.toneId);
    }
    EXPECT_THAT(engine->calls, IsEmpty());
    EXPECT_THAT(field->offered, IsEmpty());
    EXPECT_THAT(leftInTempDir(), IsEmpty());
}

TEST_F(Pipeline, AppliesTheReplacementRulesInTheirOrder) {
    // Each rule works on the outcome of the one before: "report" becomes "memo" and then "letter".
    // Applied in the order of their keys, "memo" would come first, find nothing, and the text
    // would end with "memo".
    dictionary.replacements = TextMap{{"report", "memo"}, {"memo", "letter"}};
    engine->answer.text = "send the report today";
    const std::optional<PipelineResult> result = dictate();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->rawText, "send the letter today");
    EXPECT_THAT(field->inserted, ElementsAre("send the letter today"));
}

TEST_F(Pipeline, PolishesAndKeepsTheTranscriptWhenPolishingFails) {
    const auto refiner = std::make_shared<ScriptedRefiner>();
    PipelineSetup parts = setup();
    parts.refiner = refiner;
    pipeline = std::make_unique<DictationPipeline>(std::move(parts));
    await(pipeline->startRecording());
    clock.advance(2s);
    const std::optional<PipelineResult> polished = await(pipeline->finish(true));
    ASSERT_TRUE(polished);
    EXPECT_EQ(polished->text, "SEND THE REPORT TODAY");
    EXPECT_FALSE(polished->polishError);
    EXPECT_THAT(namesOf(polished->timings), ElementsAre("record", "prep", "stt", "refine", "paste"));
    // The refiner is given the same tone that the result reports.
    EXPECT_THAT(refiner->tones, ElementsAre(*polished->toneId));

    struct Case {
        std::optional<QString> answer, failure;
        std::optional<QString> polishError;
    };
    // An empty answer and a thrown error both leave the transcript to be pasted. The error alone
    // is reported in polishError; an empty answer passes without one.
    for (const auto& [answer, failure, polishError] :
         {Case{"", std::nullopt, std::nullopt}, Case{std::nullopt, "model is down", "model is down"}}) {
        refiner->answer = answer;
        refiner->failure = failure;
        parts = setup();
        parts.refiner = refiner;
        pipeline = std::make_unique<DictationPipeline>(std::move(parts));
        await(pipeline->startRecording());
        clock.advance(2s);
        const std::optional<PipelineResult> result = await(pipeline->finish(true));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->text, "send the report today");
        EXPECT_TRUE(result->pasted);
        EXPECT_EQ(result->polishError, polishError);
        // The refine stage is listed even when it failed, since its time was spent all the same.
        EXPECT_THAT(namesOf(result->timings), ElementsAre("record", "prep", "stt", "refine", "paste"));
    }
    EXPECT_TRUE(log.contains("교정 실패 — 원문을 붙여넣는다: model is down"));
    EXPECT_THAT(field->inserted,
                ElementsAre("SEND THE REPORT TODAY", "send the report today", "send the report today"));
}

TEST_F(Pipeline, LearnsTheSpellingsThatPolishingGaveOnlyWhenAskedTo) {
    const auto refiner = std::make_shared<ScriptedRefiner>();
    // The two texts differ in one word, "깃허브" against "GitHub", apart from the full stop, and that
    // pair is what can be learned.
    refiner->answer = "GitHub에 올려 줘.";
    engine->answer.text = "깃허브에 올려 줘";
    for (const bool learns : {true, false}) {
        PipelineSetup parts = setup();
        parts.refiner = refiner;
        parts.learnsFromCorrections = learns;
        pipeline = std::make_unique<DictationPipeline>(std::move(parts));
        EXPECT_EQ(pipeline->learnsFromCorrections(), learns);
        await(pipeline->startRecording());
        clock.advance(2s);
        const std::optional<PipelineResult> result = await(pipeline->finish(true));
        ASSERT_TRUE(result);
        if (learns)
            EXPECT_THAT(result->learned, ElementsAre(LearnedTerm{"GitHub", "깃허브"}));
        else
            EXPECT_THAT(result->learned, IsEmpty());
    }
    // The log is shared by both rounds, so a single line shows that the round with learning
    // switched off added none.
    EXPECT_EQ(log.filter("사전 학습").join("|"), "사전 학습 깃허브→GitHub");
}

TEST_F(Pipeline, RewritesASelectionInsteadOfPolishing) {
    const auto refiner = std::make_shared<ScriptedRefiner>();
    std::optional<RewriteRequest> asked;
    // Set before setup() is called, which passes it on to the pipeline.
    rewrite = [&](const RewriteRequest& request) {
        asked = request;
        return completed(QString("Dear team, hi."));
    };
    // A selection turns the spoken words from text to be pasted into an instruction for changing
    // what is selected.
    field->context.selectedText = "hello everyone";
    engine->answer.text = "make it shorter";
    PipelineSetup parts = setup();
    parts.refiner = refiner;
    pipeline = std::make_unique<DictationPipeline>(std::move(parts));
    await(pipeline->startRecording());
    clock.advance(2s);
    const std::optional<PipelineResult> result = await(pipeline->finish(true));

    ASSERT_TRUE(result);
    EXPECT_TRUE(result->rewrite);
    EXPECT_EQ(result->rawText, "make it shorter");
    EXPECT_EQ(result->text, "Dear team, hi.");
    EXPECT_THAT(namesOf(result->timings), ElementsAre("record", "prep", "stt", "rewrite", "paste"));
    // The request carries the instruction, the text before the cursor, the selection and the name
    // of the program, in that order.
    EXPECT_EQ(asked, (RewriteRequest{"make it shorter", "Dear team,", "hello everyone", "Notes"}));
    // A rewritten text is not polished as well, and nothing is learned from it.
    EXPECT_THAT(refiner->heard, IsEmpty());
    EXPECT_THAT(field->inserted, ElementsAre("Dear team, hi."));
    EXPECT_THAT(result->learned, IsEmpty());
}

// Unlike a failed polishing, this must not fall back to the raw text: that is the instruction, and
// pasting it would replace the selection with "send the report today".
TEST_F(Pipeline, AFailedRewriteLeavesTheSelectionAsItWas) {
    field->context.selectedText = "hello everyone";
    struct Case {
        std::optional<QString> failure;
        QString polishError;
    };
    for (const auto& [failure, polishError] :
         {Case{"model is down", "model is down"}, Case{{}, "empty rewrite"}}) {
        // Not a coroutine, so the error leaves the call itself and not the task it would return.
        // The pipeline has to catch it there too.
        rewrite = [failure](const RewriteRequest&) -> Task<QString> {
            if (failure)
                throw Error(*failure);
            return completed(QString());
        };
        const std::optional<PipelineResult> result = dictate();
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->rewrite);
        EXPECT_EQ(result->text, "");
        EXPECT_EQ(result->rawText, "send the report today");
        EXPECT_FALSE(result->pasted);
        EXPECT_EQ(result->polishError, polishError);
        EXPECT_THAT(namesOf(result->timings), ElementsAre("record", "prep", "stt", "rewrite"));
        EXPECT_TRUE(log.contains("말로 고치기 실패 — 선택 글을 그대로 둔다: " + polishError));
    }
    // Nothing was even offered to the field, so the selection cannot have been touched.
    EXPECT_THAT(field->offered, IsEmpty());
}

TEST_F(Pipeline, DictatesOverASelectionOfWhiteSpace) {
    bool rewritten = false;
    rewrite = [&](const RewriteRequest&) {
        rewritten = true;
        return completed(QString("no"));
    };
    // The last character is the ideographic space, which counts as white space like the blank and
    // the line break.
    field->context.selectedText = " \n\u3000";
    const std::optional<PipelineResult> result = dictate();
    ASSERT_TRUE(result);
    EXPECT_FALSE(rewritten);
    EXPECT_FALSE(result->rewrite);
    EXPECT_THAT(field->inserted, ElementsAre("send the report today"));
}

TEST_F(Pipeline, ACancelDuringTranscriptionAnswersAtOnceAndTheRecordingGoesWhenTheEngineEnds) {
    engine->gate = SharedResult<>();
    Task<std::optional<PipelineResult>> finishing = dictateInBackground();
    // Waits until the engine holds the file; an earlier cancel would test another path.
    ASSERT_TRUE(eventually([&] { return !engine->calls.isEmpty(); }));
    const QString recording = engine->calls.front().path;

    EXPECT_TRUE(pipeline->cancel());
    // A second cancel finds nothing more to stop and says so.
    EXPECT_FALSE(pipeline->cancel());
    EXPECT_EQ(await(std::move(finishing)), std::nullopt);
    // The engine may still be reading the recording, so the file stays after the run has already
    // been answered.
    EXPECT_TRUE(QFile::exists(recording));

    engine->gate->complete();
    ASSERT_TRUE(eventually([&] { return !QFile::exists(recording); }));
    // Lets everything that is still pending run, so that a late paste would show in the check
    // below.
    settle();
    EXPECT_THAT(field->offered, IsEmpty());
    EXPECT_THAT(leftInTempDir(), IsEmpty());
}

TEST_F(Pipeline, ACancelAfterPastingBeganIsRefused) {
    field->gate = SharedResult<>();
    Task<std::optional<PipelineResult>> finishing = dictateInBackground();
    // The field notes the text before it waits at its gate, so from here on the paste is under
    // way.
    ASSERT_TRUE(eventually([&] { return !field->offered.isEmpty(); }));
    // The text may already be landing, and a run reported as cancelled would then be untrue.
    EXPECT_FALSE(pipeline->cancel());
    field->gate->complete();
    const std::optional<PipelineResult> result = await(std::move(finishing));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->pasted);
}

TEST_F(Pipeline, ACancelWhileTheRecordingStopsStillDropsTheRun) {
    // Holds the run inside finish, at the point where the recorder is being stopped.
    recorder.stopGate = SharedResult<>();
    Task<std::optional<PipelineResult>> finishing = dictateInBackground();
    settle();
    EXPECT_TRUE(pipeline->cancel());
    recorder.stopGate->complete();
    EXPECT_EQ(await(std::move(finishing)), std::nullopt);
    settle();
    // The cancel is remembered across the wait: once the recorder has stopped, the run ends
    // without asking the engine.
    EXPECT_THAT(engine->calls, IsEmpty());
    EXPECT_THAT(leftInTempDir(), IsEmpty());
}

TEST_F(Pipeline, GivesNothingForASecureFieldAndDeletesItsRecording) {
    field->context = {.secure = true};
    // A secure field gives no result at all, in contrast to a dropped recording, which gives one
    // with a reason.
    EXPECT_EQ(dictate(), std::nullopt);
    EXPECT_THAT(engine->calls, IsEmpty());
    EXPECT_TRUE(log.contains("보안 입력칸 — 받아쓰기 거부"));
    EXPECT_THAT(leftInTempDir(), IsEmpty());
}

TEST_F(Pipeline, GoesOnWithTheEmptyContextWhenTheFieldCannotBeDescribed) {
    field->contextFailure = "host is gone";
    const std::optional<PipelineResult> result = dictate();
    ASSERT_TRUE(result);
    // The run continues as if nothing were known about the field, and still pastes.
    EXPECT_EQ(result->context, DictationContext{});
    EXPECT_TRUE(result->pasted);
    EXPECT_TRUE(log.contains("문맥 수집 실패: host is gone"));
}

TEST_F(Pipeline, TakesAGivenContextWithoutAskingTheField) {
    pipeline = std::make_unique<DictationPipeline>(setup());
    const DictationContext own{.textBeforeCursor = "typed here"};
    // A context handed in here replaces the question to the field, hence the zero requests.
    await(pipeline->startRecording(own));
    clock.advance(1s);
    // Without pasting there is no paste stage, and the field is offered nothing.
    const std::optional<PipelineResult> result = await(pipeline->finish(false));
    ASSERT_TRUE(result);
    EXPECT_EQ(field->contextRequests, 0);
    EXPECT_EQ(result->context, own);
    EXPECT_FALSE(result->pasted);
    EXPECT_THAT(namesOf(result->timings), ElementsAre("record", "prep", "stt"));
    EXPECT_THAT(field->offered, IsEmpty());
}

TEST_F(Pipeline, ReportsARefusedPaste) {
    // A refusal is no exception for the caller: the text comes back in the result with pasted
    // unset, and no paste stage is listed.
    field->refuses = true;
    const std::optional<PipelineResult> result = dictate();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->pasted);
    EXPECT_EQ(result->text, "send the report today");
    EXPECT_THAT(namesOf(result->timings), ElementsAre("record", "prep", "stt"));
    EXPECT_TRUE(log.contains("붙여넣기 거부 — 권한 또는 입력란 확인"));
}

TEST_F(Pipeline, RunsTheHookBeforePastingAndPastesWhenItFails) {
    QStringList order;
    PipelineSetup parts = setup();
    // Contains no co_await, so it throws from the call itself. Both this hook and onRawText are a
    // courtesy to others, and a failure in either is logged and must not cost the speaker the
    // text.
    parts.beforePaste = [&]() -> Task<> {
        order.append("before");
        throw Error("memo is gone");
    };
    parts.onRawText = [&](const QString&) {
        order.append("raw");
        throw Error("page is gone");
    };
    pipeline = std::make_unique<DictationPipeline>(std::move(parts));
    await(pipeline->startRecording());
    clock.advance(1s);
    const std::optional<PipelineResult> result = await(pipeline->finish(true));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->pasted);
    // The raw text is shown first, and the preparation for pasting comes after it.
    EXPECT_THAT(order, ElementsAre("raw", "before"));
    EXPECT_TRUE(log.contains("붙여넣기 준비 실패: memo is gone"));
    EXPECT_TRUE(log.contains("원문 표시 실패: page is gone"));
}

TEST_F(Pipeline, EveryFailureAfterTheStartDeletesTheRecordingAndTheNextDictationWorks) {
    engine->failure = "whisper-cli exited with 1";
    // The engine's exception reaches the caller unchanged, but the recording has to be gone by
    // then.
    EXPECT_THROW(dictate(), EngineException);
    EXPECT_THAT(leftInTempDir(), IsEmpty());

    engine->failure.reset();
    recorder.stopFailure = "The microphone was disconnected";
    pipeline = std::make_unique<DictationPipeline>(setup());
    // A recorder that fails to stop may still have written what it heard.
    await(pipeline->startRecording());
    clock.advance(2s);
    EXPECT_THROW(await(pipeline->finish(true)), RecorderError);
    EXPECT_THAT(leftInTempDir(), IsEmpty());
    // After a failed finish the pipeline is idle, with nothing left to cancel.
    EXPECT_FALSE(pipeline->cancel());

    // The recorder, the service and the audio focus are the same as in the failed runs, so this
    // also shows that neither failure left them occupied.
    recorder.stopFailure.reset();
    const std::optional<PipelineResult> next = dictate();
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->pasted);
}

/// Writes part of a recording and then gives up, as a microphone that cannot be opened would.
class HalfStartingRecorder final : public AudioRecorder {
public:
    Task<> start(QString path, std::optional<InputDevice>) override {
        // Lets the failure arrive in a later turn, after start has already handed back its task,
        // as a real device would.
        co_await nextTurn();
        writeFile(path, "RIFF");
        throw RecorderError("The microphone can't be opened");
    }
    Task<std::optional<QString>> stop() override { return completed(std::optional<QString>()); }
    double amplitude() const override { return silenceDb; }
    Task<std::vector<InputDevice>> listInputDevices() override {
        return completed(std::vector<InputDevice>());
    }
};

TEST_F(Pipeline, AFailedStartLeavesNoFileAndCanBeTriedAgain) {
    HalfStartingRecorder failing;
    // Hides the fixture's service of the same name for this test. Its pipeline is replaced further
    // down, before this service goes out of scope.
    RecorderService service(failing);
    PipelineSetup parts = setup();
    parts.recorder = &service;
    pipeline = std::make_unique<DictationPipeline>(std::move(parts));
    EXPECT_THROW(await(pipeline->startRecording()), RecorderError);
    EXPECT_FALSE(pipeline->isRecording());
    // The recorder had written four bytes before it gave up, and the pipeline must remove them
    // even though no recording ever began.
    EXPECT_THAT(leftInTempDir(), IsEmpty());
    // Finishing without a recording gives nothing and does not throw.
    EXPECT_EQ(await(pipeline->finish(true)), std::nullopt);

    recorder.startFailure = "No microphone is connected";
    pipeline = std::make_unique<DictationPipeline>(setup());
    EXPECT_THROW(await(pipeline->startRecording()), RecorderError);
    recorder.startFailure.reset();
    // The same pipeline tries again. The name of a recording comes from the clock, so a moved
    // clock gives the second attempt a name of its own.
    clock.advance(1ms);
    await(pipeline->startRecording());
    EXPECT_TRUE(pipeline->isRecording());
}

TEST_F(Pipeline, TakesTheAudioFromTheGuideVoiceBeforeRecording) {
    QStringList order;
    const SharedResult<> guideStopped;
    // Stands for the guide voice, which holds the audio until it is asked to stop. Its task stays
    // open until the test completes guideStopped.
    AudioFocusClaim guide(focus, [&] {
        order.append("guide stops");
        return guideStopped.task();
    });
    ASSERT_TRUE(guide.acquire());
    recorder.startGate = SharedResult<>();
    pipeline = std::make_unique<DictationPipeline>(setup());
    Task<> starting = pipeline->startRecording();
    // Gives the recorder every chance to start too early, so the empty list below means that it
    // really waits for the guide to have stopped, not merely for it to have been asked.
    settle();
    EXPECT_THAT(order, ElementsAre("guide stops"));
    EXPECT_THAT(recorder.startedPaths, IsEmpty());
    guideStopped.complete();
    ASSERT_TRUE(eventually([&] { return !recorder.startedPaths.isEmpty(); }));
    recorder.startGate->complete();
    await(std::move(starting));
}

TEST_F(Pipeline, DiscardingARecordingDeletesItEvenWhenTheRecorderFails) {
    pipeline = std::make_unique<DictationPipeline>(setup());
    await(pipeline->startRecording());
    await(pipeline->discardRecording());
    EXPECT_FALSE(pipeline->isRecording());
    EXPECT_EQ(recorder.stops, 1);
    EXPECT_TRUE(log.contains("녹음 취소"));
    EXPECT_THAT(leftInTempDir(), IsEmpty());
    // A second discard does nothing and does not stop the recorder again.
    await(pipeline->discardRecording());
    EXPECT_EQ(recorder.stops, 1);

    recorder.stopFailure = "The microphone was disconnected";
    pipeline = std::make_unique<DictationPipeline>(setup());
    await(pipeline->startRecording());
    // The error is passed on, but the file is deleted first.
    EXPECT_THROW(await(pipeline->discardRecording()), RecorderError);
    EXPECT_THAT(leftInTempDir(), IsEmpty());
}

TEST_F(Pipeline, WhisperModeRaisesOnlyAQuietRecordingInAWorkingFolderOfItsOwn) {
    whisperMode = true;
    // Loud enough that nothing needs raising, so the engine is given the recording itself and no
    // copy.
    recorder.wav = speechWav(2s, 0.8);
    ASSERT_TRUE(dictate());
    ASSERT_EQ(engine->calls.size(), 1);
    EXPECT_EQ(engine->calls.front().path, recorder.startedPaths.front());

    recorder.wav = speechWav(2s, 0.01);
    clock.advance(1ms);
    const std::optional<PipelineResult> quiet = dictate();
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(quiet->pasted);
    ASSERT_EQ(engine->calls.size(), 2);
    // For a quiet recording the engine hears a raised copy, audio.wav in a folder made directly
    // under tempDir for this one run. The recording itself is not altered.
    const ScriptedEngine::Call& raised = engine->calls.back();
    const QFileInfo copy(raised.path);
    EXPECT_EQ(copy.fileName(), "audio.wav");
    EXPECT_TRUE(copy.dir().dirName().startsWith("brisko_whisper_"));
    EXPECT_EQ(copy.dir().absolutePath(), QDir(tempDir).absoluteFilePath(copy.dir().dirName()));
    // First the copy must be what normalizeWavPeak gives, then it must differ from the input;
    // otherwise a function that changed nothing would pass.
    EXPECT_EQ(raised.bytes, normalizeWavPeak(recorder.wav));
    EXPECT_NE(raised.bytes, recorder.wav);
    // Both the recording and the folder with the copy are gone.
    EXPECT_THAT(leftInTempDir(), IsEmpty());

    // The folder also goes when the engine fails, and without normalising the recording itself is heard.
    engine->failure = "whisper-cli exited with 1";
    clock.advance(1ms);
    EXPECT_THROW(dictate(), EngineException);
    EXPECT_THAT(leftInTempDir(), IsEmpty());
    engine->failure.reset();
    // runPipeline takes a file that already exists, so neither the recorder nor the field has a
    // part in it.
    const QString given = writeRecording(recorder.wav);
    pipeline = std::make_unique<DictationPipeline>(setup());
    await(pipeline->runPipeline(given, {}, 2s, {.normalize = false}));
    EXPECT_EQ(engine->calls.back().path, given);
}

TEST_F(Pipeline, RunsOnAGivenRecordingWithThePromptOfAnotherField) {
    const QString given = writeRecording(recorder.wav);
    pipeline = std::make_unique<DictationPipeline>(setup());
    dictionary.terms = {"Kubernetes"};
    // The record stage comes from the caller, since nothing was recorded here, and the pipeline
    // adds its own stages after it. promptContext feeds the prompt alone; the context of the run
    // stays empty.
    const PipelineResult result = await(pipeline->runPipeline(
        given, {}, 2s,
        {.timings = {{"record", 2s}}, .promptContext = DictationContext{.textBeforeCursor = "Lorem ipsum"}}));
    EXPECT_THAT(namesOf(result.timings), ElementsAre("record", "prep", "stt"));
    ASSERT_EQ(engine->calls.size(), 1);
    ASSERT_TRUE(engine->calls.front().prompt);
    EXPECT_TRUE(engine->calls.front().prompt->contains("Lorem ipsum"));
    EXPECT_FALSE(result.pasted);
    // The file belongs to the caller and stays, whereas finish deletes the recording it made.
    EXPECT_TRUE(QFile::exists(given));
}

// Whatever the bytes are, the run must end in a result, with a reason or with the engine's text,
// and must not throw. The offsets are those of a plain 44-byte header.
TEST_F(Pipeline, GivesAVerdictOnAnyBytes) {
    const QByteArray wav = speechWav(1s);
    QByteArray lyingSize = wav;
    // The data chunk claims almost 4 GB.
    qToLittleEndian<quint32>(0xFFFFFFF0, lyingSize.data() + 40);
    QByteArray hugeFormat = wav;
    // The format chunk claims to be almost 2 GB long, which puts the data chunk far beyond the end
    // of the file.
    qToLittleEndian<quint32>(0x7FFFFFF0, hugeFormat.data() + 16);
    QByteArray manyChannels = wav;
    // 65535 channels at the highest sample rate that fits, where a product of the two overflows 32
    // bits.
    qToLittleEndian<quint16>(0xFFFF, manyChannels.data() + 22);
    qToLittleEndian<quint32>(0xFFFFFFFF, manyChannels.data() + 24);
    QByteArray notANumber = wav;
    // Declares the samples to be 32-bit floats and then makes every one of them a NaN, which
    // compares false with any threshold and can spread through sums and peaks.
    qToLittleEndian<quint16>(3, notANumber.data() + 20);
    qToLittleEndian<quint16>(32, notANumber.data() + 34);
    for (qsizetype at = 44; at + 4 <= notANumber.size(); at += 4)
        qToLittleEndian<quint32>(0x7FC00000, notANumber.data() + at);
    QByteArray noise(70000, '\0');
    // Scattered bytes that are the same in each run, so a failure can be repeated.
    for (qsizetype at = 0; at < noise.size(); ++at)
        noise[at] = static_cast<char>((at * 7919) ^ (at >> 3));

    for (const QByteArray& bytes : {QByteArray(), QByteArray("RIFF"), wav.first(30), wav.first(44),
                                    wav.first(1001), lyingSize, hugeFormat, manyChannels, notANumber, noise,
                                    QByteArray("RIFF"
                                               "\xff\xff\xff\xff"
                                               "WAVE"
                                               "data"
                                               "\xff\xff\xff\xff",
                                               20)}) {
        const QString given = writeRecording(bytes);
        pipeline = std::make_unique<DictationPipeline>(setup());
        const PipelineResult result = await(pipeline->runPipeline(given, {}, 1s));
        EXPECT_TRUE(result.cancelReason || result.rawText == "send the report today") << bytes.size();
        // Switches between the normal and the whisper mode from one input to the next, so the
        // raising of quiet recordings meets such bytes as well.
        whisperMode = !whisperMode;
    }
}

TEST_F(Pipeline, GivesAVerdictOnAnyTranscript) {
    struct Case {
        QString transcript;
        std::optional<SpeechCancel> reason;
    };
    for (const auto& [transcript, reason] : {
             Case{"", SpeechCancel::empty},
             Case{"   \n ", SpeechCancel::empty},
             Case{QString("a").repeated(100'000), std::nullopt},
             Case{QString("word ").repeated(20'000), SpeechCancel::repetition},
             Case{QString("가나다 라마 ").repeated(15'000), SpeechCancel::repetition},
         }) {
        engine->answer.text = transcript;
        const QString given = writeRecording(speechWav(2s));
        pipeline = std::make_unique<DictationPipeline>(setup());
        const PipelineResult result = await(pipeline->runPipeline(given, {}, 2s));
        // Where no reason is given, either verdict will do, as long as a kept transcript is not
        // empty. This is the case of 100,000 letters without a break.
        if (reason)
            EXPECT_EQ(result.cancelReason, reason) << transcript.size();
        else
            EXPECT_TRUE(result.cancelReason || !result.rawText.isEmpty()) << transcript.size();
    }
}

class Preview : public Pipeline {
protected:
    // Both pointers lead to the same engine: setup() passes on the base's engine, and the tests
    // reach ready and previews through previewEngine.
    Preview() { engine = previewEngine; }

    std::shared_ptr<PreviewEngine> previewEngine = std::make_shared<PreviewEngine>();
};

TEST_F(Preview, HearsTheRecordingSoFarWhenTheEngineIsReady) {
    dictionary.replacements = TextMap{{"report", "memo"}};
    pipeline = std::make_unique<DictationPipeline>(setup());
    EXPECT_TRUE(pipeline->offersPreview());
    // Before a recording there is nothing to hear, even though previews are offered.
    EXPECT_EQ(await(pipeline->previewTranscript()), std::nullopt);
    await(pipeline->startRecording());
    // A file that is still growing ends in the middle of a sample.
    writeFile(recorder.startedPaths.front(), recorder.wav + "\x01");
    // The replacement rules apply to a preview too, so the speaker sees the wording that will be
    // pasted.
    EXPECT_EQ(await(pipeline->previewTranscript()), "send the memo today");
    ASSERT_EQ(previewEngine->previews.size(), 1);
    // The half sample at the end was cut off before the engine received the audio.
    EXPECT_EQ(previewEngine->previews.front().size(), recorder.wav.size());
    EXPECT_THAT(engine->calls, IsEmpty());
    // Previews leave no line in the log, which they would otherwise fill while someone speaks.
    EXPECT_THAT(log, ElementsAre("녹음 시작"));

    // Readiness is asked for at each preview, so an engine that drops out in the middle of a
    // recording is simply not asked.
    previewEngine->ready = false;
    EXPECT_EQ(await(pipeline->previewTranscript()), std::nullopt);
    EXPECT_EQ(previewEngine->previews.size(), 1);
}

TEST_F(Preview, StaysQuietForSilenceASecureFieldOrADroppedTranscript) {
    // Set ahead of the start, since the recorder writes this audio when it begins.
    recorder.wav = silentWav();
    pipeline = std::make_unique<DictationPipeline>(setup());
    await(pipeline->startRecording());
    EXPECT_EQ(await(pipeline->previewTranscript()), std::nullopt);
    await(pipeline->discardRecording());

    recorder.wav = speechWav();
    field->context.secure = true;
    pipeline = std::make_unique<DictationPipeline>(setup());
    await(pipeline->startRecording());
    EXPECT_EQ(await(pipeline->previewTranscript()), std::nullopt);
    await(pipeline->discardRecording());
    // Neither the silence nor the secure field got as far as the engine.
    EXPECT_THAT(previewEngine->previews, IsEmpty());

    field->context.secure = false;
    previewEngine->answer.text = "";
    pipeline = std::make_unique<DictationPipeline>(setup());
    await(pipeline->startRecording());
    EXPECT_EQ(await(pipeline->previewTranscript()), std::nullopt);
    // The empty transcript is the one case that the engine did hear, and it was dropped
    // afterwards.
    EXPECT_EQ(previewEngine->previews.size(), 1);
}

// A local HTTP peer plays the speech server, so the real engine classes run without a model.
TEST_F(Pipeline, PreviewsThroughTheLocalServerOnceItIsReady) {
    HttpPeer peer;
    peer.on("GET /", PeerReply{.headers = {{"Server", "whisper.cpp"}}});
    peer.on("POST /inference",
            jsonReply({{"text", " send the report today\n"}, {"segments", Json::array()}}));
    // The one port on the list is that of the peer, where the server is to be found already
    // answering.
    const auto server = std::make_shared<WhisperServer>("whisper-server", scratchPath("model.bin"),
                                                        WhisperServerOptions{.ports = {peer.port()}});
    PipelineSetup parts = setup();
    parts.speechEngine = std::make_shared<WhisperServerEngine>(
        server, std::make_shared<WhisperCliEngine>(scratchPath("model.bin")));
    pipeline = std::make_unique<DictationPipeline>(std::move(parts));
    EXPECT_TRUE(pipeline->offersPreview());
    await(pipeline->startRecording());
    // An engine that can give previews but whose server has not been started yet gives nothing,
    // and the recording is not sent to it.
    EXPECT_EQ(await(pipeline->previewTranscript()), std::nullopt);
    EXPECT_TRUE(peer.requests("POST /inference").empty());

    ASSERT_TRUE(await(server->ensureStarted()));
    // The blank and the line break around the server's text are gone.
    EXPECT_EQ(await(pipeline->previewTranscript()), "send the report today");
    const std::vector<PeerRequest> sent = peer.requests("POST /inference");
    ASSERT_EQ(sent.size(), 1U);
    // The whole recording so far is sent, byte for byte, with the language of the setup.
    EXPECT_EQ(sent.front().form.at("file"), recorder.wav);
    EXPECT_EQ(sent.front().form.at("language"), "en");
    await(pipeline->discardRecording());
}

TEST_F(Pipeline, OffersNoPreviewWithAnEngineThatCannotGiveOne) {
    pipeline = std::make_unique<DictationPipeline>(setup());
    // The scripted engine does not implement PreviewTranscriber, and the offer depends on that.
    EXPECT_FALSE(pipeline->offersPreview());
    await(pipeline->startRecording());
    EXPECT_EQ(await(pipeline->previewTranscript()), std::nullopt);
    EXPECT_THAT(engine->calls, IsEmpty());
}

TEST_F(Pipeline, PastesThroughTheHostIntoTheFieldThatItNamed) {
    FakeHost host;
    NativeBridge bridge{host.messenger()};
    // One object serves as context source and inserter, because the field that the host names
    // along with the context must be named again when pasting.
    const auto target = std::make_shared<InsertionTarget>(bridge.channel());
    PipelineSetup parts = setup();
    parts.contextSource = target;
    parts.inserter = target;
    pipeline = std::make_unique<DictationPipeline>(std::move(parts));
    await(pipeline->startRecording());
    clock.advance(1s);
    const std::optional<PipelineResult> result = await(pipeline->finish(true));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->context.appName, "Notes");
    EXPECT_TRUE(result->pasted);
    // "field-1" comes from the host's answer about the context and not from the test, so the text
    // goes to the field where the dictation began.
    EXPECT_THAT(host.callsOf("paste"),
                ElementsAre(Json({{"text", "send the report today"}, {"target", "field-1"}})));
}

TEST(ContextSources, AskTheHostAfreshOrKnowNothing) {
    FakeHost host;
    NativeBridge bridge{host.messenger()};
    HostContextSource source(bridge.channel());
    EXPECT_EQ(await(source.getContext()).appName, "Notes");
    // A changed answer shows up at once, which proves that the first one was not kept.
    host.answer("getContext", {{"isSecureField", true}});
    EXPECT_TRUE(await(source.getContext()).secure);
    EXPECT_EQ(host.callsOf("getContext").size(), 2U);
    EXPECT_EQ(await(EmptyContextSource().getContext()), DictationContext{});
}

TEST(StageTiming, IsWrittenInWholeMilliseconds) {
    EXPECT_EQ((StageTiming{"stt", 402'999us}).toString(), "stt 402ms");
    EXPECT_EQ(PipelineResult{}.totalTime(), 0us);
    // The durations are added up before they are cut: 1804.5 + 32.7 ms is 1837.2 and gives 1837.
    // Cut one by one they would come to 1836.
    const PipelineResult result{.timings = {{"record", 1804'500us}, {"paste", 32'700us}}};
    EXPECT_EQ(inMilliseconds(result.totalTime()), 1837);
}

} // namespace
} // namespace tovrin::test
