/*
 * Turns settings into a speech engine and warms the local server. `localEngineSettings` fills in
 * the model and executable paths or names what is missing, and the free `speechEngine` passes
 * filled-in settings on to the factory, which chooses between the server and the command-line
 * engine. `warmUpWhisperServer` takes the same path and then has the engine start and decode once,
 * with exceptions logged and turned into false.
 */
#include "app/dictation/speech/engine_factory.h"

#include "app/dictation/speech/model_manager.h"
#include "app/settings/local_engine_files.h"

#include <QFileInfo>

namespace tovrin {
namespace {

Task<bool> warmUp(std::shared_ptr<WhisperServerEngine> engine, LogLine log, Clock& clock) {
    try {
        const Stopwatch stopwatch(clock);
        const bool ready = co_await engine->warmUp();
        log(QString("받아쓰기 서버 ") + (ready ? "준비" : "실패") + ' ' +
            QString::number(inMilliseconds(stopwatch.elapsed())) + "ms (포트 " +
            QString::number(engine->server()->port()) + ')');
        co_return ready;
    } catch (const std::exception& error) {
        log("받아쓰기 서버 준비 실패: " + errorText(error));
        co_return false;
    }
}

} // namespace

QString toString(DictationIssue issue) {
    return "DictationIssue." + nameOf(issue);
}

std::shared_ptr<SpeechEngine> EngineFactory::speechEngine(const EngineSettings& settings) const {
    if (settings.stt == SttEngineId::system)
        return std::make_shared<SystemSttEngine>();
    const QString modelPath = requireText(settings.whisperModelPath, "whisperModelPath");
    auto cli = std::make_shared<WhisperCliEngine>(
        modelPath, settings.whisperExecutable.value_or("whisper-cli"), collaborators_.runProcess);
    // No server is started for a model that isn't on disk; such settings still get the
    // command-line engine.
    if (QFileInfo::exists(modelPath)) {
        if (const auto serverProgram = findWhisperServer(settings.whisperExecutable)) {
            auto server = collaborators_.servers->serverFor(*serverProgram, modelPath);
            // Every dictation start keeps the server warm.
            spawn(server->ensureStarted());
            // The start may still be under way here. The engine waits for it up to the start
            // timeout and then uses `cli`.
            return std::make_shared<WhisperServerEngine>(std::move(server), std::move(cli),
                                                         WhisperServerEngine::defaultStartTimeout,
                                                         *collaborators_.clock);
        }
    }
    return cli;
}

std::optional<QString> resolveModelPath(const EngineSettings& settings, const ModelManager* models) {
    const std::optional<QString> defaultPath = models ? std::optional(models->path()) : std::nullopt;
    // The configured path may be the manager's own, and then it too has to be verified. Another
    // file only has to pass `isModelFile`.
    return pickModelFile(settings.whisperModelPath, defaultPath, [models](const QString& path) {
        return models && path == models->path() ? models->isVerified() : isModelFile(path);
    });
}

LocalEngineSettings localEngineSettings(const EngineSettings& settings, const ModelManager* models) {
    // Other engines need no local files, so their settings pass through unchanged.
    if (settings.stt != SttEngineId::whisper)
        return {settings, std::nullopt};
    // The model comes first: when both are missing, the issue is `model`.
    const auto model = resolveModelPath(settings, models);
    if (!model)
        return {std::nullopt, DictationIssue::model};
    const QString executable = settings.whisperExecutable.value_or(defaultWhisperCliPath());
    if (!isExecutableAvailable(executable))
        return {std::nullopt, DictationIssue::executable};
    return {settings.copyWith([&](EngineSettings& engine) {
                engine.whisperExecutable = executable;
                engine.whisperModelPath = *model;
            }),
            std::nullopt};
}

std::shared_ptr<SpeechEngine> speechEngine(const EngineFactory& factory, const EngineSettings& settings,
                                           const ModelManager* models) {
    const LocalEngineSettings local = localEngineSettings(settings, models);
    return local.settings ? factory.speechEngine(*local.settings) : nullptr;
}

bool isServerEngine(const std::shared_ptr<SpeechEngine>& engine) {
    return dynamic_cast<const WhisperServerEngine*>(engine.get()) != nullptr;
}

std::shared_ptr<WhisperServer> readyWhisperServer(const std::shared_ptr<SpeechEngine>& engine) {
    const auto* serverEngine = dynamic_cast<const WhisperServerEngine*>(engine.get());
    return serverEngine && serverEngine->server()->isReady() ? serverEngine->server() : nullptr;
}

// Not a coroutine itself: settings, factory and models are used only before it returns, and the
// task that goes on holds its own engine and log. The clock has to outlive that task.
Task<bool> warmUpWhisperServer(const std::optional<EngineSettings>& settings, const EngineFactory& factory,
                               const ModelManager* models, LogLine log, Clock& clock) {
    if (!settings || settings->stt != SttEngineId::whisper)
        return completed(false);
    std::shared_ptr<SpeechEngine> engine;
    try {
        engine = speechEngine(factory, *settings, models);
    } catch (const std::exception& error) {
        log("받아쓰기 서버 준비 실패: " + errorText(error));
        return completed(false);
    }
    auto serverEngine = std::dynamic_pointer_cast<WhisperServerEngine>(engine);
    // A null engine or the command-line one has nothing to warm.
    if (!serverEngine)
        return completed(false);
    return warmUp(std::move(serverEngine), std::move(log), clock);
}

} // namespace tovrin
