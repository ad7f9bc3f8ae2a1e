// Requests to OpenAI, or to a service that speaks like it, with the user's own key.
#pragma once

#include "app/platform/configuration.h"
#include "app/platform/http.h"
#include "app/platform/secure_store.h"
#include "toolkit/json.h"

namespace tovrin {

/// A handle; a request under way outlives it. A request gives the answer's JSON object, or fails with a
/// `NetworkError`, a `TimeoutError` or an `EngineException` for `engine`, whose text never holds the key.
class OpenAiApi {
public:
    OpenAiApi(KeyAccess key, HttpClient http, QString baseUrl = configuration::openAiBaseUrl())
        : key_(std::move(key)), http_(std::move(http)), baseUrl_(std::move(baseUrl)) {}

    Task<Json> postJson(const QString& engine, const QString& path, const Json& body, Duration timeout) const;
    Task<Json> postForm(const QString& engine, const QString& path, const MultipartForm& form,
                        Duration timeout) const;

private:
    KeyAccess key_;
    HttpClient http_;
    QString baseUrl_;
};

} // namespace tovrin
