#include "app/platform/http.h"
#include "tests/support/http_peer.h"
#include "tests/support/manual_clock.h"
#include "tests/support/support.h"

namespace tovrin::test {
namespace {

struct Http : testing::Test {
    HttpResponse get(const QString& path) { return await(client.send({.url = peer.url(path)}, 20s)); }

    ManualClock clock;
    HttpPeer peer;
    HttpClient client{clock};
};

TEST_F(Http, AnErrorStatusIsAResponseWithItsBody) {
    for (const int status : {400, 401, 429, 502}) {
        peer.on("GET /", PeerReply{status, "why", {{"Retry-After", "2"}, {"WWW-Authenticate", "Bearer"}}});
        const HttpResponse response = get("/");
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.body, "why");
        EXPECT_EQ(response.header("retry-after"), "2");
    }
}

TEST_F(Http, ABrokenOffOrMissingAnswerFails) {
    peer.on("GET /cut", PeerReply{.body = "0123456789", .ending = PeerReply::Ending::cutOff});
    EXPECT_THROW(get("/cut"), NetworkError);

    peer.on("GET /silent", PeerReply{.ending = PeerReply::Ending::neverAnswered});
    auto waiting = client.send({.url = peer.url("/silent")}, 20s);
    ASSERT_TRUE(eventually([&] { return !peer.requests("GET /silent").empty(); }));
    clock.advance(20s);
    EXPECT_THROW(await(std::move(waiting)), TimeoutError);
}

TEST_F(Http, NothingGoesToARedirectOrThroughAProxy) {
    const HttpPeer elsewhere;
    const ScopedEnvironment proxy("http_proxy", elsewhere.url());
    peer.on("GET /", PeerReply{307, "", {{"Location", elsewhere.url("/").toUtf8()}}});
    EXPECT_EQ(get("/").status, 307);
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(Http, AHeaderCannotSmuggleAnother) {
    EXPECT_THROW(await(client.send({.url = peer.url(), .headers = {{"authorization", "a\r\nx: y"}}}, 20s)),
                 ArgumentError);
}

TEST_F(Http, AFormCarriesTextAndBytesUnchanged) {
    const QByteArray audio("RIFF\0\r\n--\xff", 10);
    MultipartForm form;
    form.addField("prompt", "토브린\r\n--");
    form.addFile("file", "audio.wav", audio);
    await(client.send(form.toRequest(peer.url("/upload")), 20s));

    const PeerRequest request = peer.requests("POST /upload").at(0);
    EXPECT_EQ(request.form.at("prompt"), "토브린\r\n--");
    EXPECT_EQ(request.form.at("file"), audio);
    EXPECT_EQ(request.fileNames.at("file"), "audio.wav");
}

} // namespace
} // namespace tovrin::test
