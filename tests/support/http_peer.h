// A real HTTP server on a free loopback port, which plays the backend, OpenAI or any other peer.
#pragma once

#include "app/platform/http.h"
#include "toolkit/json.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tovrin::test {

struct PeerRequest {
    QString method;
    QString path;
    /// The path with its query, as it was sent.
    QString target;
    /// By lower-case name.
    std::map<QString, QString> headers;
    QByteArray body;
    /// The parts of a multipart form, by name.
    std::map<QString, QByteArray> form;
    std::map<QString, QString> fileNames;

    Json json() const { return parseJson(body); }
};

struct PeerReply {
    enum class Ending { whole, cutOff, stalled, neverAnswered };

    int status = 200;
    QByteArray body;
    HttpHeaders headers;
    /// `cutOff` and `stalled` announce the whole body and send the first half.
    Ending ending = Ending::whole;
    /// For `cutOff` and `stalled`: called on the server's thread between the first and second quarter,
    /// so that a test can make the half arrive in two pieces.
    std::function<void()> midway;
};

PeerReply jsonReply(const Json& body, int status = 200);

class HttpPeer {
public:
    /// Called on the server's thread.
    using Script = std::function<PeerReply(const PeerRequest&)>;

    HttpPeer();
    ~HttpPeer();

    int port() const;
    QString url(const QString& path = {}) const;

    /// Scripts a route such as "POST /v1/refine". Any other is answered with 404.
    void on(const QString& route, Script script);
    void on(const QString& route, const PeerReply& reply);
    /// One reply after the other; the last is repeated.
    void onEach(const QString& route, std::vector<PeerReply> replies);

    /// What arrived for the route, or for all routes, oldest first.
    std::vector<PeerRequest> requests(const QString& route = {}) const;

private:
    struct Server;
    std::unique_ptr<Server> server_;
};

} // namespace tovrin::test
