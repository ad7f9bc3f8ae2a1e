/*
 * Checks the download of the speech model: fetching, resuming, checking the digest, marking the
 * file as verified, pausing and failing. What outlasts a manager is on disk: the model, a ".part"
 * file beside it for an unfinished transfer, and a ".verified" file holding its fingerprint. A
 * second manager on the same path therefore behaves like the program after a restart. An HTTP peer
 * plays the file host and can cut off or stall an answer halfway, and a manual clock drives the
 * time limits. Tests that move the clock first wait until the expected bytes have arrived, as real
 * traffic does not follow that clock.
 */
#include "app/dictation/speech/model_manager.h"
#include "tests/support/http_peer.h"
#include "tests/support/manual_clock.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <future>

namespace tovrin::test {
namespace {

using enum ModelDownloadPhase;
using enum ModelDownloadError;

// Gives 96 KiB, that is 98304 bytes, the same in every run. After the four letters the byte for
// index 1 is 7919 >> 3 = 989, cut to 221, and for index 2 it is 1979, cut to 187. The pattern
// repeats only every 2048 bytes, so a piece written 500 or 1000 bytes off changes the content.
QByteArray modelBytes() {
    QByteArray bytes("lmgg");
    for (int index = 0; bytes.size() < qsizetype{96} * 1024; ++index)
        bytes.append(static_cast<char>((index * 7919) >> 3));
    return bytes;
}

/// Answers a range the way a file host does.
PeerReply ranged(const QByteArray& file, const PeerRequest& request) {
    // The peer keeps header names in lower case, so they are looked up that way.
    const auto range = request.headers.find("range");
    if (range == request.headers.end())
        return {200, file};
    // Understands only an open range: "bytes=49152-" loses its first six characters and the final
    // dash, which leaves 49152. The start must not lie beyond the end of the file.
    const qint64 from = range->second.sliced(6).chopped(1).toLongLong();
    // The last position is inclusive: a resume at 49152 gives "bytes 49152-98303/98304".
    const QByteArray contentRange = "bytes " + QByteArray::number(from) + '-' +
                                    QByteArray::number(file.size() - 1) + '/' +
                                    QByteArray::number(file.size());
    return {206, file.sliced(from), {{"content-range", contentRange}}};
}

class ModelDownload : public testing::Test {
protected:
    // Without a digest the manager expects the model's real one. The announced size is always the
    // model's.
    std::unique_ptr<ModelManager> manager(const QString& digest = {}) {
        auto created = std::make_unique<ModelManager>(
            path, ModelSource{peer.url("/model.bin"), digest.isEmpty() ? sha256 : digest, model.size()},
            clock);
        // Ready paths from all managers of a test gather in one list, so a second announcement
        // would show.
        created->setOnReady([this](const QString& ready) { readyPaths.append(ready); });
        return created;
    }
    void serveModel() {
        peer.on("GET /model.bin",
                [file = model](const PeerRequest& request) { return ranged(file, request); });
    }
    // Leaves the state of an interrupted transfer: the first bytes of the real model in the
    // partial file.
    void writePartial(qsizetype size) const {
        createPrivateFolder(parentFolder(path));
        writeFile(path + ".part", model.first(size));
    }
    // A missing file gives a text that no expected content equals, so the comparison fails
    // readably and nothing is thrown.
    static QByteArray contentOf(const QString& file) {
        return QFile::exists(file) ? readFile(file) : "(none)";
    }

    // Must stay above the digest, which is computed from it when the fixture is built.
    const QByteArray model = modelBytes();
    const QString sha256 =
        QString::fromLatin1(QCryptographicHash::hash(model, QCryptographicHash::Sha256).toHex());
    const QString path = scratchPath("support/models/ggml-large-v3-turbo.bin");
    HttpPeer peer;
    ManualClock clock;
    QStringList readyPaths;
};

TEST_F(ModelDownload, FetchesProvesAndMarksTheModel) {
    serveModel();
    const auto models = manager();
    QList<ModelDownloadPhase> phases;
    const QObject owner;
    // Listeners also hear of progress, so a phase may be listed several times. That is why only
    // the first, the last and the presence of verifying are checked below.
    models->addListener(&owner, [&] { phases.append(models->phase()); });
    EXPECT_EQ(models->phase(), idle);

    await(models->ensureDownloaded());

    EXPECT_EQ(models->phase(), done);
    EXPECT_EQ(models->error(), std::nullopt);
    EXPECT_TRUE(models->isVerified());
    EXPECT_EQ(models->progress(), 1.0);
    EXPECT_EQ(contentOf(path), model);
    EXPECT_FALSE(QFile::exists(path + ".part"));
    // The marker holds the fingerprint itself, which begins with digest and size. A marker
    // therefore vouches for one state of the file, not for whatever lies at the path.
    EXPECT_EQ(contentOf(path + ".verified"), models->modelFingerprint(path)->toUtf8());
    EXPECT_TRUE(
        models->modelFingerprint(path)->startsWith(sha256 + ':' + QString::number(model.size()) + ':'));
    EXPECT_EQ(readyPaths, QStringList{path});
    EXPECT_EQ(phases.first(), downloading);
    EXPECT_TRUE(phases.contains(verifying));
    EXPECT_EQ(phases.last(), done);
    ASSERT_EQ(peer.requests().size(), 1U);
    EXPECT_EQ(peer.requests()[0].headers["user-agent"], "Tovrin");
    EXPECT_FALSE(peer.requests()[0].headers.contains("range"));

    // A later start takes the marker's word and hashes nothing: the manager trusts it even now.
    EXPECT_EQ(manager()->phase(), done);
    await(manager()->ensureDownloaded(true));
    EXPECT_EQ(peer.requests().size(), 1U);
}

TEST_F(ModelDownload, ResumesWhereATransferWasCut) {
    std::atomic_int served = 0;
    peer.on("GET /model.bin", [&, file = model](const PeerRequest& request) {
        PeerReply reply = ranged(file, request);
        // Only the first answer is cut, after half its body. The second is served whole from the
        // requested position.
        if (served++ == 0)
            reply.ending = PeerReply::Ending::cutOff;
        return reply;
    });
    const auto models = manager();
    await(models->ensureDownloaded());
    EXPECT_EQ(models->phase(), failed);
    EXPECT_EQ(models->error(), network);
    EXPECT_EQ(contentOf(path + ".part"), model.first(model.size() / 2));

    // As after a restart of the program.
    const auto restarted = manager();
    // The new manager takes this from the length of the partial file: 49152 of 98304 bytes, hence
    // a progress of 0.5 before any request.
    EXPECT_EQ(restarted->receivedBytes(), model.size() / 2);
    EXPECT_DOUBLE_EQ(restarted->progress(), 0.5);
    await(restarted->ensureDownloaded());
    EXPECT_EQ(restarted->phase(), done);
    EXPECT_EQ(contentOf(path), model);
    EXPECT_EQ(peer.requests().back().headers["range"], "bytes=" + QString::number(model.size() / 2) + '-');
}

// One way a host may answer a request to resume, with the outcome expected of it.
struct Answer {
    const char* name;
    // A function, because the table is built before any fixture exists and so has no model bytes
    // to put into a reply.
    std::function<PeerReply(const QByteArray& model)> reply;
    ModelDownloadPhase phase;
    std::optional<ModelDownloadError> error;
    /// What the partial file holds afterwards, from the model's start.
    qsizetype partial;
};

class AnswerToAResume : public ModelDownload, public testing::WithParamInterface<Answer> {};

// Each case starts with 1000 bytes on disk and asks for the rest. Whatever cannot continue exactly
// there must leave these bytes as they were.
TEST_P(AnswerToAResume, IsAppendedOnlyWhereItFits) {
    const qsizetype kept = 1000;
    writePartial(kept);
    // The reply ignores the range asked for, as a host may do.
    peer.on("GET /model.bin", [&](const PeerRequest&) { return GetParam().reply(model); });
    const auto models = manager();
    await(models->ensureDownloaded());
    EXPECT_EQ(models->phase(), GetParam().phase);
    EXPECT_EQ(models->error(), GetParam().error);
    if (GetParam().phase == done)
        EXPECT_EQ(contentOf(path), model);
    else
        EXPECT_EQ(contentOf(path + ".part"), model.first(GetParam().partial));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerToAResume,
    testing::Values(
        Answer{"WholeFileRewritesThePart",
               [](const QByteArray& file) {
                   // A 200 carries the file from its start. Appending it would give 1000 + 98304 =
                   // 99304 bytes, so the part has to be written anew.
                   return PeerReply{200, file};
               },
               done, std::nullopt, 0},
        Answer{"RangeElsewhere",
               [](const QByteArray& file) {
                   // These bytes begin at 500. Appended after 1000, they would repeat 500 bytes of
                   // the model.
                   return PeerReply{206, file.sliced(500), {{"content-range", "bytes 500-98303/98304"}}};
               },
               failed, http, 1000},
        Answer{"RangeWithoutItsStart",
               [](const QByteArray& file) {
                   // The bytes would fit, but without a content-range nothing in the answer says
                   // where they belong, so they are refused.
                   return PeerReply{206, file.sliced(1000)};
               },
               failed, http, 1000},
        Answer{"WrongLength",
               [](const QByteArray& file) {
                   // The announced 5000 bytes are not the model's 98304. The old part survives, so
                   // it must not be emptied before the length is checked.
                   return PeerReply{200, file.first(5000)};
               },
               failed, sizeMismatch, 1000},
        Answer{"Missing",
               [](const QByteArray&) {
                   return PeerReply{404, "no such file"};
               },
               failed, http, 1000},
        Answer{"RedirectedInALoop",
               [](const QByteArray&) {
                   // The address redirects to itself, so following it has to end at some limit.
                   // The outcome counts as a network failure, not as an HTTP one.
                   return PeerReply{302, {}, {{"location", "/model.bin"}}};
               },
               failed, network, 1000}),
    [](const auto& info) { return info.param.name; });

TEST_F(ModelDownload, FollowsARedirectToTheFile) {
    serveModel();
    // Takes the place of the answer just set by serveModel for the same route.
    peer.on("GET /model.bin", PeerReply{302, {}, {{"location", "/files/model.bin?signed=1"}}});
    peer.on("GET /files/model.bin",
            [file = model](const PeerRequest& request) { return ranged(file, request); });
    const auto models = manager();
    await(models->ensureDownloaded());
    EXPECT_EQ(models->phase(), done);
    // The query must survive the redirect, although the peer finds its route by the path alone.
    EXPECT_EQ(peer.requests("GET /files/model.bin").at(0).target, "/files/model.bin?signed=1");
}

TEST_F(ModelDownload, DeletesADownloadWithTheWrongDigestAndAPartLargerThanTheModel) {
    writePartial(model.size());
    // Replaces the part by one of 98304 + 5 bytes. The call before it is still needed, as it
    // creates the folder.
    writeFile(path + ".part", model + "extra");
    serveModel();
    // As long as a SHA-256 in hex, but not the model's. The download arrives complete and still
    // has to be rejected.
    const auto models = manager(QString(64, u'0'));
    await(models->ensureDownloaded());
    EXPECT_EQ(models->phase(), failed);
    // A wrong digest is reported with the same error as a wrong length.
    EXPECT_EQ(models->error(), sizeMismatch);
    // Nothing is kept after a wrong digest: resuming from a full but wrong part could never
    // succeed.
    EXPECT_FALSE(QFile::exists(path + ".part"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(models->receivedBytes(), 0);
    // The oversized part was dropped before the request, which therefore asks for the whole file.
    EXPECT_FALSE(peer.requests().at(0).headers.contains("range"));
    EXPECT_TRUE(readyPaths.isEmpty());
}

TEST_F(ModelDownload, VerifyOnlyProvesAFileThatIsThereAndFetchesNothing) {
    const auto empty = manager();
    await(empty->ensureDownloaded(true));
    // Nothing to check is no failure: the phase stays idle.
    EXPECT_EQ(empty->phase(), idle);

    createPrivateFolder(parentFolder(path));
    writeFile(path, model);
    const auto models = manager();
    await(models->ensureDownloaded(true));
    EXPECT_EQ(models->phase(), done);
    EXPECT_TRUE(QFile::exists(path + ".verified"));
    // A file proven on the spot is announced just like a downloaded one.
    EXPECT_EQ(readyPaths, QStringList{path});
    EXPECT_TRUE(peer.requests().empty());

    // Touching the file voids the proof.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The content stays the same and only the modification time moves back an hour. The proof
    // depends on that time, so it lapses.
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();
    // The manager that proved the file notices this by itself, without another call to
    // ensureDownloaded.
    EXPECT_FALSE(models->isVerified());
    EXPECT_EQ(models->phase(), idle);
    EXPECT_EQ(manager()->phase(), idle);
}

TEST_F(ModelDownload, KeepsACorruptModelOfTheUsersButReplacesItByADownload) {
    createPrivateFolder(parentFolder(path));
    QByteArray corrupt = model;
    // Flips one bit and keeps the size, so only the digest can tell.
    corrupt[500] = static_cast<char>(corrupt[500] ^ 1);
    writeFile(path, corrupt);
    const auto models = manager();
    await(models->ensureDownloaded(true));
    EXPECT_EQ(models->phase(), failed);
    EXPECT_EQ(models->error(), sizeMismatch);
    // A check alone never removes the file. It merely goes without a marker.
    EXPECT_EQ(contentOf(path), corrupt);
    EXPECT_FALSE(QFile::exists(path + ".verified"));

    // Rejected once, it is not checked again but downloaded.
    serveModel();
    await(models->ensureDownloaded());
    EXPECT_EQ(models->phase(), done);
    EXPECT_EQ(contentOf(path), model);
    EXPECT_EQ(peer.requests().size(), 1U);
}

TEST_F(ModelDownload, AStalledTransferFailsAfterThirtySecondsAndKeepsWhatArrived) {
    peer.on("GET /model.bin", PeerReply{200, model, {}, PeerReply::Ending::stalled});
    const auto models = manager();
    // Kept and not awaited: the transfer can only end once the test moves the clock.
    auto download = models->ensureDownloaded();
    // Without this wait the clock could move before the last bytes came, and the limit would then
    // run from a different moment.
    ASSERT_TRUE(eventually([&] { return models->receivedBytes() == model.size() / 2; }));
    clock.advance(29s);
    // Lets pending work run, so that a limit that fired too early would show in the next line.
    settle();
    EXPECT_EQ(models->phase(), downloading);
    clock.advance(1s);
    await(std::move(download));
    EXPECT_EQ(models->phase(), failed);
    EXPECT_EQ(models->error(), network);
    EXPECT_EQ(contentOf(path + ".part"), model.first(model.size() / 2));
}

TEST_F(ModelDownload, BytesThatCameSoonAfterANoticeAreToldOnceTheIntervalIsOver) {
    std::promise<void> secondPiece;
    // The peer waits on this in the middle of its answer, which works only because it does not run
    // on the test's thread. If the test ends early, destroying the promise releases the wait as
    // well.
    std::shared_future<void> sent = secondPiece.get_future().share();
    PeerReply reply{200, model, {}, PeerReply::Ending::stalled};
    reply.midway = [sent] { sent.wait(); };
    peer.on("GET /model.bin", reply);
    const auto models = manager();
    qint64 told = -1;
    QObject owner;
    models->addListener(&owner, [&] { told = models->receivedBytes(); });
    auto download = models->ensureDownloaded();
    // A stalled reply sends half of its body, and the midway hook splits that half: first 24576
    // bytes, then up to 49152.
    ASSERT_TRUE(eventually([&] { return models->receivedBytes() == model.size() / 4; }));
    EXPECT_GT(told, 0);
    secondPiece.set_value();
    // The clock stands still, so the second piece comes within the interval of the first notice.
    ASSERT_TRUE(eventually([&] { return models->receivedBytes() == model.size() / 2; }));
    settle();
    // The bytes are counted at once, but listeners have not been told of them yet.
    EXPECT_LT(told, model.size() / 2);
    // Advancing the clock delivers the withheld notice without any further data arriving.
    clock.advance(ModelManager::progressInterval);
    EXPECT_EQ(told, model.size() / 2);
    // The stalled transfer would not end by itself while the clock stands still.
    await(models->cancelDownload());
}

TEST_F(ModelDownload, APauseEndsIdleAndKeepsThePart) {
    peer.on("GET /model.bin", PeerReply{200, model, {}, PeerReply::Ending::stalled});
    const auto models = manager();
    auto download = models->ensureDownloaded();
    // Joins the running download. One request in all, and both tasks end with the pause.
    auto same = models->ensureDownloaded();
    ASSERT_TRUE(eventually([&] { return models->receivedBytes() == model.size() / 2; }));
    EXPECT_TRUE(models->isBusy());
    await(models->cancelDownload());
    EXPECT_EQ(models->phase(), idle);
    EXPECT_EQ(models->error(), std::nullopt);
    // Once the cancel has been awaited, the download is over and its files are settled, so both
    // tasks are ready without another wait.
    EXPECT_TRUE(download.isReady());
    EXPECT_TRUE(same.isReady());
    EXPECT_EQ(contentOf(path + ".part"), model.first(model.size() / 2));
    EXPECT_EQ(peer.requests().size(), 1U);
}

TEST_F(ModelDownload, APauseWhileCheckingEndsIdleWithoutAMarker) {
    // Sparse, so that it costs no disk but takes a while to hash.
    const qint64 size = 512LL << 20;
    createPrivateFolder(parentFolder(path));
    writeFile(path, "lmgg");
    ASSERT_TRUE(QFile::resize(path, size));
    // The digest belongs to other content, so a check that ran to its end would give failed.
    // Ending idle shows that the pause took effect.
    ModelManager models(path, {peer.url("/model.bin"), sha256, size}, clock);
    auto check = models.ensureDownloaded(true);
    EXPECT_EQ(models.phase(), verifying);
    // A file under check counts as fully received.
    EXPECT_EQ(models.receivedBytes(), size);
    await(models.cancelDownload());
    EXPECT_TRUE(check.isReady());
    EXPECT_EQ(models.phase(), idle);
    EXPECT_EQ(models.error(), std::nullopt);
    EXPECT_FALSE(QFile::exists(path + ".verified"));
    EXPECT_EQ(QFileInfo(path).size(), size);

    // Not rejected: the next start checks it again.
    auto again = models.ensureDownloaded(true);
    EXPECT_EQ(models.phase(), verifying);
    // Ends the second check before the local manager goes out of scope.
    await(models.cancelDownload());
}

TEST(ModelFiles, HashesAsOpenSslDoes) {
    const QString file = scratchPath("hashed.bin");
    // 3145745 bytes: the odd 17 leave a short last block for a reader that works in larger pieces.
    writeFile(file, QByteArray(3 * 1024 * 1024 + 17, 'x'));
    EXPECT_EQ(
        fileSha256(file),
        QString::fromLatin1(QCryptographicHash::hash(readFile(file), QCryptographicHash::Sha256).toHex()));
    EXPECT_THROW(fileSha256(scratchPath("missing.bin")), FileSystemError);
    EXPECT_EQ(toString(ModelDownloadPhase::verifying), "ModelDownloadPhase.verifying");
    EXPECT_EQ(toString(ModelDownloadError::sizeMismatch), "ModelDownloadError.sizeMismatch");
}

} // namespace
} // namespace tovrin::test
