// A loopback peer that plays both OpenAI and the backend, and that the configuration points to.
#pragma once

#include "tests/support/http_peer.h"
#include "tests/support/support.h"

namespace tovrin::test {

constexpr auto chatRoute = "POST /openai/v1/chat/completions";
constexpr auto openAiSpeechRoute = "POST /openai/v1/audio/transcriptions";
constexpr auto refineRoute = "POST /v1/refine";
constexpr auto backendSpeechRoute = "POST /v1/transcribe";

/// A finished chat completion.
inline PeerReply chatReply(const QString& content) {
    const Json choice = {{"finish_reason", "stop"}, {"message", {{"content", content}}}};
    return jsonReply({{"choices", Json::array({choice})}});
}

inline PeerReply textReply(const QString& text) {
    return jsonReply({{"text", text}});
}

class CloudPeer : public HttpPeer {
public:
    CloudPeer() { on("POST /v1/device/register", jsonReply({{"token", "device-token"}})); }

    /// Runs the event loop until that many requests have arrived for the route.
    [[nodiscard]] bool receives(const QString& route, std::size_t count = 1) const {
        return eventually([&] { return requests(route).size() >= count; });
    }

private:
    ScopedEnvironment openAi_{"TOVRIN_OPENAI_BASE_URL", url("/openai/v1")};
    ScopedEnvironment backend_{"TOVRIN_BACKEND_URL", url()};
};

} // namespace tovrin::test
