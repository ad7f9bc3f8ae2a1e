#include "app/dictation/speech/openai_api.h"

#include "app/dictation/speech/speech_engine.h"

namespace tovrin {
namespace {

Task<Json> decodeAnswer(QString engine, KeyAccess key, Task<HttpResponse> answer) {
    HttpResponse response = co_await answer;
    // An error's body can quote the key, and ends up in the log and the history. The key goes before the
    // body is cut, which could leave a part of it that is no longer found.
    if (!response.isSuccess())
        response.body = key.redacted(QString::fromUtf8(response.body)).toUtf8();
    co_return decodeJsonObject(engine, response);
}

} // namespace

Task<Json> OpenAiApi::postJson(const QString& engine, const QString& path, const Json& body,
                               Duration timeout) const {
    const HttpHeaders headers{{"authorization", key_.bearer()}, {"content-type", "application/json"}};
    return decodeAnswer(engine, key_,
                        http_.send({"POST", baseUrl_ + path, headers, encodeJson(body)}, timeout));
}

Task<Json> OpenAiApi::postForm(const QString& engine, const QString& path, const MultipartForm& form,
                               Duration timeout) const {
    const HttpHeaders headers{{"authorization", key_.bearer()}};
    return decodeAnswer(engine, key_, http_.send(form.toRequest(baseUrl_ + path, headers), timeout));
}

} // namespace tovrin
