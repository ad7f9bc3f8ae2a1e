// Which speech engine a dictation gets, and what keeps local dictation from starting.
#pragma once

#include "app/dictation/speech/local_engines.h"
#include "app/dictation/speech/whisper_server.h"
#include "app/settings/engine_settings.h"
#include "toolkit/enum_names.h"

#include <functional>
#include <memory>
#include <optional>

namespace tovrin {

class ModelManager;

/// In the order in which they are looked for.
enum class DictationIssue { model, executable };
constexpr auto enumNames(DictationIssue) {
    return std::array{"model", "executable"};
}

/// "DictationIssue.model" and the like.
QString toString(DictationIssue issue);

/// Builds engines from settings. A constant of the controller; tests give it their own registry and
/// programs.
class EngineFactory {
public:
    struct Collaborators {
        WhisperServerRegistry* servers = &WhisperServerRegistry::processWide();
        ProcessRunner runProcess = tovrin::runProcess;
        Clock* clock = &systemClock();
    };

    EngineFactory() = default;
    explicit EngineFactory(Collaborators collaborators) : collaborators_(std::move(collaborators)) {}

    /// The server engine when the model exists and a server program is found, else the command-line one.
    /// Keeps the server warm by starting it. Fails with an `ArgumentError` for settings without a model.
    std::shared_ptr<SpeechEngine> speechEngine(const EngineSettings& settings) const;

private:
    Collaborators collaborators_;
};

/// The settings that local dictation runs with, filled in; or what is missing.
struct LocalEngineSettings {
    std::optional<EngineSettings> settings;
    std::optional<DictationIssue> issue;
};

/// The configured model when it is usable, else the manager's when it is proven.
std::optional<QString> resolveModelPath(const EngineSettings& settings, const ModelManager* models);

LocalEngineSettings localEngineSettings(const EngineSettings& settings, const ModelManager* models);

/// None when local dictation can't run.
std::shared_ptr<SpeechEngine> speechEngine(const EngineFactory& factory, const EngineSettings& settings,
                                           const ModelManager* models);

/// The server of an engine that is the server engine and whose server takes requests now; else none.
std::shared_ptr<WhisperServer> readyWhisperServer(const std::shared_ptr<SpeechEngine>& engine);
bool isServerEngine(const std::shared_ptr<SpeechEngine>& engine);

using LogLine = std::function<void(const QString&)>;

/// Starts and warms the local server for these settings and logs how long it took. False without settings,
/// for another engine, or when the server can't be had.
Task<bool> warmUpWhisperServer(const std::optional<EngineSettings>& settings, const EngineFactory& factory,
                               const ModelManager* models, LogLine log, Clock& clock = systemClock());

} // namespace tovrin
