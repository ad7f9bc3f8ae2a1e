/*
 * Drives one HttpClient against a loopback peer along both of its sending paths, `send` and
 * `sendAtOnce`. Tests that loop over `atOnce` demand the same statuses, bodies, headers and
 * exception types from the two. Where the exact bytes of an answer matter, a bare QTcpServer
 * writes them instead of the peer. Time stands still until a test moves the manual clock, so a
 * timeout comes when the test wants it.
 */
#include "app/platform/http.h"
#include "tests/support/http_peer.h"
#include "tests/support/manual_clock.h"
#include "tests/support/support.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace tovrin::test {
namespace {

struct Http : testing::Test {
    HttpResponse get(const QString& path) const { return await(client.send({.url = peer.url(path)}, 20s)); }

    /// Through Qt's client, then over a connection of its own.
    Task<HttpResponse> send(bool atOnce, HttpRequest request) const {
        return atOnce ? client.sendAtOnce(std::move(request), 20s) : client.send(std::move(request), 20s);
    }

    ManualClock clock;
    HttpPeer peer;
    // Stays below `clock`, since members are initialised in the order of their declaration.
    HttpClient client{clock};
};

TEST_F(Http, AnErrorStatusIsAResponseWithItsBody) {
    // Qt's client takes a 401 with a `WWW-Authenticate` challenge as a cue for authentication; the
    // response must still reach the caller with its status and body.
    for (const int status : {400, 401, 429, 502}) {
        peer.on("GET /", PeerReply{status, "why", {{"Retry-After", "2"}, {"WWW-Authenticate", "Bearer"}}});
        for (const bool atOnce : {false, true}) {
            const HttpResponse response = await(send(atOnce, {.url = peer.url()}));
            EXPECT_EQ(response.status, status);
            EXPECT_EQ(response.body, "why");
            EXPECT_EQ(response.header("retry-after"), "2");
        }
    }
}

TEST_F(Http, ABrokenOffOrMissingAnswerFails) {
    peer.on("GET /cut", PeerReply{.body = "0123456789", .ending = PeerReply::Ending::cutOff});
    peer.on("GET /silent", PeerReply{.ending = PeerReply::Ending::neverAnswered});
    for (const bool atOnce : {false, true}) {
        EXPECT_THROW(await(send(atOnce, {.url = peer.url("/cut")})), NetworkError) << atOnce;

        // Requests of the earlier round stay counted. In the second round one is already there, so
        // the wait has to be for a second; otherwise the clock would move before this request had
        // reached the peer.
        const std::size_t asked = peer.requests("GET /silent").size();
        auto waiting = send(atOnce, {.url = peer.url("/silent")});
        ASSERT_TRUE(eventually([&] { return peer.requests("GET /silent").size() > asked; }));
        // Moves by exactly the limit given to `send`, so the request must end at 20 s and not some
        // time later.
        clock.advance(20s);
        EXPECT_THROW(await(std::move(waiting)), TimeoutError) << atOnce;
    }
    EXPECT_THROW(await(client.sendAtOnce({.url = QUrl("http://127.0.0.1:1/")}, 20s)), NetworkError);
}

TEST_F(Http, AnAnswerSentAtOnceIsReadInEachOfItsForms) {
    // Starts a server that sends `answer` as it stands, whatever was asked. The caller has to keep
    // the returned pointer until the request has ended, because the listening port goes with the
    // server.
    const auto answerWith = [](const QByteArray& answer) {
        auto server = std::make_unique<QTcpServer>();
        server->listen(QHostAddress::LocalHost);
        QObject::connect(server.get(), &QTcpServer::newConnection, [server = server.get(), answer] {
            QTcpSocket* socket = server->nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [socket, answer] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                socket->write(answer);
                // Qt closes the connection after the written bytes have gone out. That close is
                // what ends a body of no stated length, and what breaks off an unfinished chunk.
                socket->disconnectFromHost();
            });
        });
        return server;
    };
    // Three ways to find the end of a body. A length of 5 takes `words` and leaves `MORE`; chunks
    // of 3 and 2 bytes join `wor` and `ds`, with the extension `;x=1` ignored; without either, the
    // body runs until the connection closes.
    const std::map<QByteArray, QByteArray> forms{
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nwordsMORE", "words"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=1\r\nwor\r\n2\r\nds\r\n0\r\n\r\n",
         "words"},
        {"HTTP/1.0 200 OK\r\nServer: old\r\n\r\nwords until the end", "words until the end"},
    };
    for (const auto& [answer, body] : forms) {
        const auto server = answerWith(answer);
        const QUrl url("http://127.0.0.1:" + QString::number(server->serverPort()) + "/");
        const HttpResponse response = await(client.sendAtOnce({.url = url}, 20s));
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, body) << answer.toStdString();
    }
    // Among these are a chunk size that is not hexadecimal, a chunk that promises 5 bytes and ends
    // after 2, a size far beyond the data sent, a negative length and a length with a letter
    // behind it. None may pass as a shorter body.
    for (const QByteArray broken :
         {"garbage\r\n\r\n", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
          "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nwo",
          "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7fffffffffffffff\r\nwords\r\n0\r\n\r\n",
          "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nwords",
          "HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\nwords", ""}) {
        const auto server = answerWith(broken);
        const QUrl url("http://127.0.0.1:" + QString::number(server->serverPort()) + "/");
        EXPECT_THROW(await(client.sendAtOnce({.url = url}, 20s)), NetworkError) << broken.toStdString();
    }
}

TEST_F(Http, NothingGoesToARedirectOrThroughAProxy) {
    const HttpPeer elsewhere;
    // The proxy variable and the redirect below both point to `elsewhere`, so its empty list of
    // requests at the end rules out both ways at once.
    const ScopedEnvironment proxy("http_proxy", elsewhere.url());
    peer.on("GET /", PeerReply{307, "", {{"Location", elsewhere.url("/").toUtf8()}}});
    for (const bool atOnce : {false, true})
        EXPECT_EQ(await(send(atOnce, {.url = peer.url()})).status, 307);
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(Http, AHeaderCannotSmuggleAnother) {
    // Written out as it is, the value would end its own line and put `x: y` on the next as a
    // header of its own.
    for (const bool atOnce : {false, true})
        EXPECT_THROW(await(send(atOnce, {.url = peer.url(), .headers = {{"authorization", "a\r\nx: y"}}})),
                     ArgumentError);
}

TEST_F(Http, AFormCarriesTextAndBytesUnchanged) {
    // The explicit length of 10 keeps the zero byte and what follows it; without it the array
    // would end after `RIFF`. The line break with two dashes resembles the start of a multipart
    // boundary, which must not split the part.
    const QByteArray audio("RIFF\0\r\n--\xff", 10);
    MultipartForm form;
    form.addField("prompt", "토브린\r\n--");
    form.addFile("file", "audio.wav", audio);
    peer.on("POST /upload", PeerReply{.body = "taken", .headers = {{"Server", "whisper.cpp"}}});
    for (const bool atOnce : {false, true}) {
        const HttpResponse response = await(send(atOnce, form.toRequest(peer.url("/upload"))));
        EXPECT_EQ(response.body, "taken");
        EXPECT_EQ(response.header("SERVER"), "whisper.cpp");

        // Both rounds post to the same route, so the latest request is the one of this round.
        const PeerRequest request = peer.requests("POST /upload").back();
        EXPECT_EQ(request.form.at("prompt"), "토브린\r\n--");
        EXPECT_EQ(request.form.at("file"), audio);
        EXPECT_EQ(request.fileNames.at("file"), "audio.wav");
    }
}

} // namespace
} // namespace tovrin::test
