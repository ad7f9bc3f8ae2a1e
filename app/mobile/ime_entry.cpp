/*
 * Answers the keyboard's calls for status, dictation and cancelling over a method channel. A
 * "dictate" call goes through `dictate`, which races `runDictate` against the keyboard's time
 * limit; inside, `handleImeDictate` picks an engine, runs the dictation pipeline on the recording
 * and, for a rewrite, hands the transcript on as an instruction. `runDictate` then checks for a
 * cancel once more and records the history. Requests share one `Core`, which each running call
 * keeps alive, while their own progress lives in a `RequestState`. Settings and engine are
 * resolved afresh for each request.
 */
#include "app/mobile/ime_entry.h"

#include "app/backend/managed_services.h"
#include "app/dictation/dictation_pipeline.h"
#include "app/dictation/polish/cloud_engines.h"
#include "app/dictation/speech/script_check.h"
#include "app/mobile/ime_request.h"
#include "app/settings/history_store.h"
#include "app/settings/settings_store.h"
#include "toolkit/console.h"
#include "toolkit/text.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

#include <variant>

namespace tovrin {

// Held through shared pointers, so that a request still under way can finish after the `ImeEntry`
// is gone.
struct ImeEntry::Core {
    Core(MethodChannel imeChannel, const ImeEnvironment& environment)
        : channel(std::move(imeChannel)),
          clock(*environment.clock),
          secureStore(*environment.keychain),
          settingsStore(environment.folder),
          managed(createManagedServices(*environment.keychain, clock)),
          http(clock),
          historyStore(environment.folder, clock),
          tempDir(environment.tempDir) {}

    MethodChannel channel;
    // Must stay declared ahead of `managed`, `http` and `historyStore`: members are initialised in
    // this order, and those three are built with this reference.
    Clock& clock;
    /// Read for the personal key alone.
    SecureStore secureStore;
    /// Read for every request, never written.
    SettingsStore settingsStore;
    /// Null without a backend. Its start-up work is the desktop's.
    std::unique_ptr<ManagedServices> managed;
    /// Shared by the engines of every request.
    HttpClient http;
    HistoryStore historyStore;
    std::optional<QString> tempDir;
    // Ids the keyboard has called off. "cancel" adds them, the running request looks them up, and
    // `dictate` takes its own out when it ends.
    CancelledIds cancelled;
    // On the monotonic clock; none until the first lookup.
    std::optional<Duration> lastUsageRefresh;
};

namespace {

using Core = ImeEntry::Core;
using CorePointer = std::shared_ptr<Core>;

constexpr Duration usageRefreshInterval = 600s;
// Bounds the rewriting call alone, apart from the time limit the keyboard sets for the whole
// request.
constexpr Duration rewriteLimit = 10s;

/// One "dictate" call while it runs.
struct RequestState {
    ImeRequest request;
    /// The keyboard was answered that it took too long; whatever comes later is dropped.
    bool timedOut = false;
    /// The answer is decided, and a deadline that passes now no longer changes it.
    bool answered = false;
};

// The options and the engine they allow, always resolved together, so that one request never mixes
// two states of the settings.
struct ResolvedEngine {
    ImeOptions options;
    /// None: no engine may or can be used.
    std::optional<ImeEngineChoice> choice;

    // Must be checked before `std::get`, which throws when the choice holds a key instead.
    bool isManaged() const { return choice && std::holds_alternative<ManagedChoice>(*choice); }
    /// Managed polishing has an allowance of its own.
    bool refineAvailable() const { return !isManaged() || std::get<ManagedChoice>(*choice).refineAvailable; }
};

/// Speaks the keyboard's own transcript.
class GivenTranscriptEngine final : public SpeechEngine {
public:
    explicit GivenTranscriptEngine(QString transcript) : transcript_(std::move(transcript)) {}

    // Lets a transcript that is already there pass through the same pipeline as a recognised one,
    // so that the later steps needn't tell them apart.
    Task<QString> transcribe(QString /*audioPath*/, QString /*language*/,
                             std::optional<QString> /*prompt*/) override {
        return completed(transcript_);
    }

private:
    QString transcript_;
};

/// Polishing sees only what the keyboard allows of the field, whatever the pipeline knows of it.
class FixedContextRefiner final : public Refiner {
public:
    FixedContextRefiner(std::shared_ptr<Refiner> refiner, DictationContext context)
        : refiner_(std::move(refiner)), context_(std::move(context)) {}

    // Drops the context it is handed and passes on the one fixed at construction.
    Task<QString> refine(QString transcript, DictationContext /*context*/, ToneProfile tone,
                         Dictionary dictionary) override {
        return refiner_->refine(std::move(transcript), context_, std::move(tone), std::move(dictionary));
    }

private:
    std::shared_ptr<Refiner> refiner_;
    DictationContext context_;
};

Json errorReply(const QString& code) {
    return {{"status", "error"}, {"code", code}};
}

Json cancelledReply(const QString& reason) {
    return {{"status", "cancelled"}, {"reason", reason}};
}

// Asked both during polishing and after the pipeline. A request without an id can't be called off
// by the keyboard, but its deadline still stops it.
bool isCancelled(const Core& core, const RequestState& state) {
    const auto id = state.request.cancelId();
    return state.timedOut || (id && core.cancelled.contains(*id));
}

void sendStage(const Core& core, const Json& requestId) {
    core.channel.send("stage", {{"stage", "refining"}, {"requestId", requestId}});
}

// Adds up all timings of that name, as a stage may be listed more than once: 120 ms and 80 ms
// under "stt" give 200. A name that isn't listed gives 0.
std::int64_t stageMilliseconds(const QList<StageTiming>& timings, const QString& name) {
    std::int64_t total = 0;
    for (const StageTiming& timing : timings) {
        if (timing.name == name)
            total += inMilliseconds(timing.duration);
    }
    return total;
}

/// Held to a day, so that no number the keyboard sends can overflow the clock's arithmetic.
Duration heldFor(std::int64_t pressedMs) {
    // 24 × 60 × 60 × 1000. A press of 90,000,000 ms counts as 86,400,000, and a negative one as 0.
    constexpr std::int64_t day = 86'400'000;
    return std::chrono::milliseconds(std::clamp<std::int64_t>(pressedMs, 0, day));
}

// Prefers the managed backend and falls back to the personal key. Having no engine is a normal
// result with an empty `choice`, so callers must check that before using it; nothing thrown in
// here reaches them.
Task<ResolvedEngine> resolveEngine(CorePointer core) {
    try {
        ResolvedEngine resolved{ImeOptions::fromSettings(core->settingsStore.load())};
        // Comes before the backend and the keychain are looked at: without consent neither may be
        // used, and the options go back without a choice.
        if (!resolved.options.aiConsentGranted)
            co_return resolved;
        if (core->managed && managedAiUsable(*core->managed)) {
            resolved.choice =
                ManagedChoice{&core->managed->backend(), managedRefineAvailable(*core->managed)};
            co_return resolved;
        }
        std::optional<QString> key;
        try {
            key = co_await readApiKey(core->secureStore, ApiProvider::openai);
        } catch (const std::exception&) { // NOLINT(bugprone-empty-catch): a keychain that fails holds no key
        }
        // A key of blanks alone counts as none.
        if (const auto trimmed = trimmedOrNone(key))
            resolved.choice = KeyAccess(*trimmed);
        co_return resolved;
    } catch (const std::exception&) {
        // Default options and no choice, so settings that can't be loaded end like a missing
        // engine.
        co_return ResolvedEngine{};
    }
}

// Looks the usage up only while the allowance counts as used up, which is when a renewed one would
// otherwise go unnoticed. At most one lookup starts per interval.
Task<> refreshUsageIfStale(CorePointer core) {
    if (!core->managed || !core->managed->backend().dictationExhausted())
        co_return;
    const Duration now = core->clock.monotonic();
    // With a lookup at 1000 s, a call at 1599 s returns here and one at 1600 s looks up again.
    if (core->lastUsageRefresh && now - *core->lastUsageRefresh < usageRefreshInterval)
        co_return;
    // Taken before the lookup, so that calls that overlap it don't look up again.
    core->lastUsageRefresh = now;
    co_await core->managed->refreshUsage();
}

Task<Json> imeStatus(CorePointer core) {
    // Before the engine is resolved, so that the answer already reflects an allowance that has
    // been renewed.
    co_await refreshUsageIfStale(core);
    const ResolvedEngine resolved = co_await resolveEngine(core);
    const bool refineOn = resolved.choice && resolved.options.polishingOn && resolved.refineAvailable();
    co_return Json{
        {"hasKey", resolved.choice.has_value()}, {"refineOn", refineOn}, {"managed", resolved.isManaged()}};
}

// What the pipeline may know of the field: nothing at all unless the request allows it. The
// selection is left out for a rewrite, where it goes to the rewriter instead, and for a numeric
// field.
DictationContext pipelineContext(const ImeRequest& request) {
    if (!request.contextAllowed())
        return {};
    DictationContext context{request.appName, request.appId, request.textBeforeCursor};
    if (!request.rewrite && !request.numeric)
        context.selectedText = request.selectedText.value_or(QString());
    return context;
}

// Second half of a rewrite: the words spoken have become the instruction, and the selected text is
// what it is applied to. No polishing has run before this, so `refineMs` measures the rewriting.
Task<Json> rewriteSelection(CorePointer core, std::shared_ptr<RewriteEngine> rewriter, ImeRequest request,
                            QString instruction, std::int64_t sttMs) {
    sendStage(*core, request.requestId);
    const Stopwatch watch(core->clock);
    QString text;
    try {
        text = co_await withTimeout(core->clock, rewriteLimit,
                                    rewriter->rewrite({.instruction = instruction,
                                                       .before = request.textBeforeCursor,
                                                       .selected = request.selectedText.value_or(QString()),
                                                       .app = request.appName}));
    } catch (...) {
        // Covers the time limit as well as the engine's own failures; both become an error code
        // for the keyboard.
        co_return errorReply(imeErrorCode(std::current_exception()));
    }
    // An empty answer reported as "ok" would have the keyboard replace the selection with nothing.
    if (isBlank(text))
        co_return errorReply("other");
    co_return Json{{"status", "ok"}, {"text", text},
                   {"raw", text},    {"instruction", instruction},
                   {"sttMs", sttMs}, {"refineMs", inMilliseconds(watch.elapsed())}};
}

// Checks the request, builds the engines, runs the pipeline and shapes the reply. Expected
// failures come back as replies with a code and not as exceptions. The order of the checks after
// the pipeline decides which reply wins: a cancel by the user, then one by the pipeline, then a
// wrong script, then the text.
Task<Json> handleImeDictate(CorePointer core, std::shared_ptr<RequestState> state) {
    const ImeRequest& request = state->request;
    if (!request.wavPath || !QFileInfo(*request.wavPath).isFile())
        co_return errorReply("other");
    const ResolvedEngine resolved = co_await resolveEngine(core);
    if (!resolved.choice)
        co_return errorReply("no_key");
    const ImeOptions& options = resolved.options;
    // Refused before any audio is sent: a rewrite needs the field's text, polishing switched on
    // and available, and a selection that isn't blank.
    if (request.rewrite && (!request.contextAllowed() || !options.polishingOn || request.numeric ||
                            isBlank(request.selectedText.value_or(QString())) || !resolved.refineAvailable()))
        co_return errorReply("other");

    CloudEngines engines;
    try {
        engines = buildEngines(*resolved.choice, core->http, options.refineModel.value_or(defaultRefineModel),
                               options.translateTo);
    } catch (const std::exception&) {
        co_return errorReply("no_key");
    }
    // The keyboard's own recogniser may have heard another language than the one spoken.
    const bool given = request.transcript && !checkTranscriptScript(*request.transcript, options.language);

    // A rewrite has its own engine, and a numeric field takes the transcript unpolished.
    const bool polishWanted = !request.rewrite && options.polishingOn && !request.numeric;
    // Shared with the callback that fills it when polishing begins. It stays empty when polishing
    // never starts, and `refineMs` is then 0.
    const auto refineStartedAt = std::make_shared<std::optional<Duration>>();
    std::shared_ptr<Refiner> refiner = std::make_shared<NoRefiner>();
    if (polishWanted && polishes(engines.refiner)) {
        // Carries the text before the cursor and nothing else, not even the app's name, which the
        // pipeline itself does get.
        DictationContext refineContext;
        if (request.contextAllowed())
            refineContext.textBeforeCursor = request.textBeforeCursor;
        refiner = std::make_shared<PolishRunner>(
            std::make_shared<FixedContextRefiner>(engines.refiner, refineContext),
            [core, state, refineStartedAt] {
                *refineStartedAt = core->clock.monotonic();
                sendStage(*core, state->request.requestId);
            },
            [core, state] { return isCancelled(*core, *state); }, core->clock);
    }

    PipelineSetup setup;
    // A given transcript replaces the speech engine alone; the rest of the set-up is the same for
    // both.
    setup.speechEngine =
        given ? std::make_shared<GivenTranscriptEngine>(*request.transcript) : engines.speech;
    setup.refiner = refiner;
    setup.toneRules = options.toneRules;
    setup.dictionary = options.dictionary;
    setup.language = options.language;
    // The request's own word wins over the stored setting, even when it is false.
    setup.whisperMode = request.whisperMode.value_or(options.whisperMode);
    setup.learnsFromCorrections = !options.translateTo;
    // An incognito field's words are not even logged.
    if (!request.incognito)
        setup.log = [](const QString& line) { printLine("ime: " + line); };
    setup.tempDir = core->tempDir;
    setup.clock = &core->clock;

    std::optional<PipelineResult> result;
    try {
        DictationPipeline pipeline(std::move(setup));
        result = co_await pipeline.runPipeline(*request.wavPath, pipelineContext(request),
                                               heldFor(request.pressedMs), {.normalize = !given});
    } catch (...) {
        co_return errorReply(imeErrorCode(std::current_exception()));
    }

    // A passed deadline lands here too. Its reply reaches no one, as the keyboard was already
    // answered, but returning now saves a rewrite.
    if (isCancelled(*core, *state))
        co_return cancelledReply("user");
    if (result->cancelReason)
        co_return cancelledReply(nameOf(*result->cancelReason));
    // Checked on the raw text, since polishing or translating may have changed the script of the
    // final one.
    if (checkTranscriptScript(result->rawText, options.language))
        co_return errorReply("script");
    const std::int64_t sttMs = stageMilliseconds(result->timings, "stt");

    if (request.rewrite)
        co_return co_await rewriteSelection(core, engines.rewriter, request, result->rawText, sttMs);

    // Polishing begun at 5.0 s and ended by 5.8 s gives 800.
    const std::int64_t refineMs =
        *refineStartedAt ? inMilliseconds(core->clock.monotonic() - **refineStartedAt) : 0;
    // Failed polishing is still "ok": the text is delivered, and `refineError` tells of the
    // failure, or is null.
    co_return Json{{"status", "ok"},         {"text", result->text},
                   {"raw", result->rawText}, {"refineError", result->polishError ? Json("refine") : Json()},
                   {"sttMs", sttMs},         {"refineMs", refineMs}};
}

// Keeps an entry only for a plain dictation that succeeded, with history allowed and outside
// incognito. Works from the reply, so the history holds what the keyboard was given.
Task<> recordImeHistory(CorePointer core, ImeRequest request, Json reply) {
    if (request.incognito || !request.keepHistory || request.rewrite || member(reply, "status") != "ok")
        co_return;
    const QString text = asText(member(reply, "text")).value_or(QString());
    if (isBlank(text))
        co_return;
    const HistoryEntry entry{
        .time = core->clock.now(),
        .rawText = asText(member(reply, "raw")).value_or(text),
        .text = text,
        .appName = request.appName,
        .polishError = asText(member(reply, "refineError")),
    };
    try {
        co_await core->historyStore.add(entry);
    } catch (const std::exception&) { // NOLINT(bugprone-empty-catch): the answer stands without the entry
    }
}

// Decides between the finished work and the deadline, and writes the history only when the work
// came first.
Task<Json> runDictate(CorePointer core, std::shared_ptr<RequestState> state) {
    Json reply = co_await handleImeDictate(core, state);
    if (state->timedOut)
        co_return reply;
    // Set before the history is written, which takes time: a deadline passing during the write
    // would otherwise report a network error for a text that is ready and recorded.
    state->answered = true;
    // Looked up once more because a rewrite runs after the check in `handleImeDictate`, and a
    // cancel may have come during it.
    if (const auto id = state->request.cancelId(); id && core->cancelled.contains(*id))
        co_return cancelledReply("user");
    co_await recordImeHistory(core, state->request, reply);
    co_return reply;
}

// Answers with whichever comes first, the dictation or the deadline. The work isn't broken off by
// a timeout; it holds `core` and `state` itself and learns from `timedOut` that its result is no
// longer wanted.
Task<Json> dictate(CorePointer core, Json arguments) {
    const auto state = std::make_shared<RequestState>(ImeRequest::fromJson(arguments));
    const SharedResult<Json> answer(runDictate(core, state));
    Timer deadline;
    if (const auto limit = imeTimeLimit(state->request.timeoutMs)) {
        deadline = core->clock.after(*limit, [state, answer] {
            if (state->answered)
                return;
            state->timedOut = true;
            answer.complete(errorReply("network"));
        });
    }
    // Runs however the call ends, so that a later request with the same id doesn't start out
    // cancelled. Work left over from a timeout still stops, because `timedOut` stays set.
    const auto forget = qScopeGuard([&] {
        if (const auto id = state->request.cancelId())
            core->cancelled.remove(*id);
    });
    co_return co_await answer;
}

Task<Json> handleImeCall(std::weak_ptr<Core> weakCore, MethodCall call) {
    // Locked for the whole call, so the core can't go while a reply is being worked out. Once it
    // is gone, calls are refused like unknown methods.
    const CorePointer core = weakCore.lock();
    if (!core)
        throw NotImplementedError(call.method);
    if (call.method == "status")
        co_return co_await imeStatus(core);
    if (call.method == "dictate")
        co_return co_await dictate(core, std::move(call.arguments));
    if (call.method == "cancel") {
        // Doesn't ask whether such a request is running, and a call without a usable id is
        // answered "ok" all the same.
        if (const auto id = asNumber(member(call.arguments, "requestId")))
            core->cancelled.add(*id);
        co_return Json{{"ok", true}};
    }
    // A key reaches this program only through the desktop's own settings.
    if (call.method == "debugImportKey" || call.method == "debugClearKey")
        co_return Json{{"ok", false}};
    throw NotImplementedError(call.method);
}

Task<> sayReady(std::weak_ptr<Core> weakCore) {
    if (const CorePointer core = weakCore.lock())
        co_await ignoreFailure(core->channel.invoke("ready"));
}

} // namespace

ImeEntry::ImeEntry(Messenger& messenger, const ImeEnvironment& environment)
    : channel_(messenger, imeChannelName), core_(std::make_shared<Core>(channel_, environment)) {
    // Weakly: the messenger keeps the handler, and the requests under way keep the core.
    channel_.setHandler(
        [core = std::weak_ptr(core_)](MethodCall call) { return handleImeCall(core, std::move(call)); });
    // Posted, so that the handler is in place and the constructor has returned before the other
    // side hears "ready" and starts calling.
    post([core = std::weak_ptr(core_)] { spawn(sayReady(core)); });
}

ImeEntry::~ImeEntry() {
    // No new call gets in after this. Requests under way hold the core themselves and run to their
    // end.
    channel_.setHandler({});
}

} // namespace tovrin
