/*
 * Runs an httplib server on a thread of its own and answers each handled request by the script of
 * its route. A request is converted, recorded and matched under a mutex, since the test's thread
 * adds scripts and reads requests meanwhile. The reply is then sent whole, cut short or held back.
 * Held replies wait for one future, which the destructor completes.
 */
#include "tests/support/http_peer.h"

#include <httplib.h>

#include <future>
#include <mutex>
#include <thread>

namespace tovrin::test {
namespace {

// The query is not part of a route: "GET /a?x=1" is scripted as "GET /a".
QString routeOf(const PeerRequest& request) {
    return request.method + u' ' + request.path;
}

PeerRequest toPeerRequest(const httplib::Request& request) {
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    PeerRequest result{text(request.method), text(request.path), text(request.target)};
    for (const auto& [name, value] : request.headers)
        result.headers[text(name).toLower()] = text(value);
    result.body = QByteArray::fromStdString(request.body);
    for (const auto& [name, part] : request.files) {
        result.form[text(name)] = QByteArray::fromStdString(part.content);
        if (!part.filename.empty())
            result.fileNames[text(name)] = text(part.filename);
    }
    return result;
}

} // namespace

PeerReply jsonReply(const Json& body, int status) {
    return {status, encodeJson(body)};
}

struct HttpPeer::Server {
    PeerReply replyTo(const PeerRequest& request) {
        std::unique_lock lock(mutex);
        // Recorded before the lookup, so requests answered with 404 are listed too.
        received.push_back(request);
        const auto found = scripts.find(routeOf(request));
        if (found == scripts.end())
            return {404};
        // The copy lets the script run unlocked, so it may take its time, or call `on` and
        // `requests` without a deadlock.
        const Script script = found->second;
        lock.unlock();
        return script(request);
    }

    void serve(const httplib::Request& request, httplib::Response& response) {
        using enum PeerReply::Ending;
        const PeerReply reply = replyTo(toPeerRequest(request));
        // The script decides what a range means, not the library.
        const_cast<httplib::Request&>(request).ranges.clear();
        // Held until the peer is destroyed; the reply then goes on like a whole one, so that the
        // handler can return.
        if (reply.ending == neverAnswered)
            closed.wait();

        response.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            response.set_header(name.toStdString(), value.toStdString());
        if (reply.ending == whole || reply.ending == neverAnswered) {
            response.set_content(reply.body.toStdString(), "application/octet-stream");
            return;
        }
        // The provider runs after `serve` has returned, so it holds its own copy of the reply. The
        // full size is announced as the content length.
        response.set_content_provider(reply.body.size(), "application/octet-stream",
                                      [this, reply](size_t, size_t, httplib::DataSink& sink) {
                                          const qsizetype half = reply.body.size() / 2;
                                          if (reply.midway) {
                                              sink.write(reply.body.constData(), half / 2);
                                              reply.midway();
                                              // A body of 10 bytes has a half of 5, sent as 2 and
                                              // then 3.
                                              sink.write(reply.body.constData() + half / 2, half - half / 2);
                                          } else {
                                              sink.write(reply.body.constData(), half);
                                          }
                                          if (reply.ending == stalled)
                                              closed.wait();
                                          // Gives up the response with the second half unsent, so
                                          // the connection ends short of the announced length.
                                          return false;
                                      });
    }

    httplib::Server http;
    int port = 0;
    std::thread thread;
    std::promise<void> closing;
    // Shared, since several held replies may wait at once. It must stay below `closing`, from
    // which it is made.
    std::shared_future<void> closed = closing.get_future();

    std::mutex mutex;
    std::map<QString, Script> scripts;
    std::vector<PeerRequest> received;
};

HttpPeer::HttpPeer() : server_(std::make_unique<Server>()) {
    const auto serve = std::bind_front(&Server::serve, server_.get());
    const httplib::Server::Handler handler = serve;
    server_->http.Get(".*", handler).Post(".*", handler).Put(".*", handler);
    // An idle connection would hold up the server's end.
    server_->http.set_keep_alive_max_count(1);
    server_->http.set_tcp_nodelay(true);
    server_->port = server_->http.bind_to_any_port("127.0.0.1");
    server_->thread = std::thread([this] { server_->http.listen_after_bind(); });
    // stop() has no effect on a server that is not running yet, so a peer destroyed at once would
    // hang in join().
    while (!server_->http.is_running())
        std::this_thread::yield();
}

HttpPeer::~HttpPeer() {
    // Held handlers must be released first, as the server's thread ends only after they return.
    server_->closing.set_value();
    server_->http.stop();
    server_->thread.join();
}

int HttpPeer::port() const {
    return server_->port;
}

QString HttpPeer::url(const QString& path) const {
    return "http://127.0.0.1:" + QString::number(port()) + path;
}

void HttpPeer::on(const QString& route, Script script) {
    const std::scoped_lock lock(server_->mutex);
    server_->scripts[route] = std::move(script);
}

void HttpPeer::on(const QString& route, const PeerReply& reply) {
    onEach(route, {reply});
}

void HttpPeer::onEach(const QString& route, std::vector<PeerReply> replies) {
    // Replies A and B give A, B, B and so on. The counter is shared because `replyTo` copies the
    // script for each request, and atomic because scripts may run at the same time. The list must
    // not be empty, or size() - 1 wraps round.
    on(route, [replies = std::move(replies), next = std::make_shared<std::atomic_size_t>(0)](
                  const PeerRequest&) { return replies[std::min((*next)++, replies.size() - 1)]; });
}

// Works on a copy made under the lock, so the test can read it while more requests arrive.
std::vector<PeerRequest> HttpPeer::requests(const QString& route) const {
    const std::scoped_lock lock(server_->mutex);
    std::vector<PeerRequest> matching = server_->received;
    std::erase_if(matching,
                  [&](const PeerRequest& each) { return !route.isEmpty() && routeOf(each) != route; });
    return matching;
}

} // namespace tovrin::test
