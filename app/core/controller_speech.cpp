// The local speech engine: the model, what is missing, and the warm server.
#include "app/core/app_controller.h"

namespace tovrin {

// Creates the model manager on first use and ties settings, model and server together. The const
// helpers pass the manager as it is, possibly null, and do not create it. When a model is ready,
// its path goes into the settings before the server is warmed up.
ModelManager* AppController::modelManager() {
    if (!modelManager_ && createModelManager_) {
        // The factory is emptied before it is called, so it runs at most once, even if it returns
        // null.
        modelManager_ = std::exchange(createModelManager_, {})();
        if (modelManager_)
            modelManager_->setOnReady([this](const QString& path) { onModelReady(path); });
    }
    return modelManager_.get();
}

std::optional<QString> AppController::resolveModelPath() const {
    return tovrin::resolveModelPath(settings().engine, modelManager_.get());
}

LocalEngineSettings AppController::localEngineSettings() const {
    return tovrin::localEngineSettings(settings().engine, modelManager_.get());
}

std::shared_ptr<SpeechEngine> AppController::speechEngine() const {
    return tovrin::speechEngine(engineFactory_, settings().engine, modelManager_.get());
}

Task<bool> AppController::warmUpWhisperServer() {
    return tovrin::warmUpWhisperServer(
        settings_ ? std::optional(settings_->engine) : std::nullopt, engineFactory_, modelManager_.get(),
        [this](const QString& line) { log(line); }, clock_);
}

void AppController::onModelReady(const QString& path) {
    // A finished model that the settings do not resolve to is ignored.
    if (!settings_ || resolveModelPath() != path)
        return;
    if (settings_->engine.whisperModelPath == path) {
        notifyListeners();
        spawn(warmUpWhisperServer());
        return;
    }
    // The controller and path are parameters, not captures: the lambda object is gone after this
    // statement, while parameters live on in the coroutine.
    spawn([](AppController* self, QString model) -> Task<> {
        co_await self->applySettings(self->settings().copyWithEngine(
            [&](EngineSettings& engine) { engine.whisperModelPath = model; }));
        co_await self->warmUpWhisperServer();
    }(this, path));
}

} // namespace tovrin
