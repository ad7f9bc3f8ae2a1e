/*
 * Downloads the speech model and proves it by size and SHA-256 before it counts as usable.
 * `ensureDownloaded` starts one `Operation` at a time, and `run` takes it through `download`,
 * which fills the partial file, and `verify`, which hashes in the background, renames the file
 * into place and writes a marker with its fingerprint. The constructor reads that marker, so a
 * later start needn't hash an unchanged file. The static coroutines share an alive flag with the
 * manager and look at it after their waits, because the manager may be destroyed while they are
 * suspended.
 */
#include "app/dictation/speech/model_manager.h"

#include "app/platform/configuration.h"
#include "app/settings/local_engine_files.h"
#include "toolkit/background.h"
#include "toolkit/files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QThreadPool>

#include <openssl/evp.h>

#include <array>
#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace tovrin {
namespace {

// Counts the first request too, so at most seven redirects are followed.
constexpr int maxRequests = 8;
// Bounds what a reply holds in memory when data comes in faster than it is written to disk.
constexpr qint64 readBufferSize = 4 << 20;
constexpr qint64 chunkSize = 1 << 20;

/// Ends an operation with that error.
struct DownloadFailure : std::exception {
    explicit DownloadFailure(ModelDownloadError error) : kind(error) {}
    const char* what() const noexcept override { return "model download failed"; }
    ModelDownloadError kind;
};

/// Wakes when the reply has news: headers, data, or its end. Fails with a `TimeoutError` after `limit`.
Task<> replyNews(QNetworkReply* reply, Clock& clock, Duration limit) {
    // Only news from now on wakes this, so callers look at the reply's state first. A reply that
    // had already finished would otherwise keep them here until the limit.
    const SharedResult<> woke;
    const auto wake = [woke] { woke.complete(); };
    const std::array connections{
        QObject::connect(reply, &QNetworkReply::metaDataChanged, wake),
        QObject::connect(reply, &QIODevice::readyRead, wake),
        QObject::connect(reply, &QNetworkReply::finished, wake),
    };
    const Timer timer = clock.after(limit, [woke] { woke.fail(TimeoutError()); });
    // Runs on every way out, the timeout included. Each wait connects anew, and without this the
    // old handlers would pile up on the reply.
    struct Disconnect {
        ~Disconnect() {
            for (const auto& connection : connections)
                QObject::disconnect(connection);
        }
        const std::array<QMetaObject::Connection, 3>& connections;
    } disconnect{connections};
    co_await woke;
}

bool hasStatus(const QNetworkReply& reply) {
    // There is no status before the headers have come, and none at all when the connection fails.
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

int statusOf(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Other 3xx answers, such as 304, are not followed and end in `download` as an `http` failure.
bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// "bytes 400-999/1000" gives 400; a missing or different header gives none.
std::optional<qint64> rangeStart(const QNetworkReply& reply) {
    static const QRegularExpression pattern(QStringLiteral("bytes (\\d+)-"));
    const auto match = pattern.match(QString::fromLatin1(reply.rawHeader("content-range")));
    return match.hasMatch() ? std::optional(match.captured(1).toLongLong()) : std::nullopt;
}

// Returns an empty string when stopped, so a caller that passes a flag has to look at it before
// comparing the digest.
QString stoppableSha256(const QString& path, const std::atomic_bool* stop) {
    const QByteArray name = QFile::encodeName(path);
    // `O_CLOEXEC` keeps the descriptor out of child processes started meanwhile.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw FileSystemError("Can't read the file", path, qt_error_string(errno));
    struct Close {
        ~Close() { ::close(descriptor); }
        int descriptor;
    } closer{descriptor};
    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);

    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw Error("SHA-256 is not available");
    // One buffer, whatever the size of the file.
    std::vector<unsigned char> buffer(chunkSize);
    while (true) {
        // Looked at before each read, so a cancel takes effect after at most one more chunk of 1
        // MiB.
        if (stop && stop->load(std::memory_order_relaxed))
            return {};
        const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
        // A signal interrupted the read before any data came; this is no failure.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw FileSystemError("Can't read the file", path, qt_error_string(errno));
        if (count == 0)
            break;
        EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(count));
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest.data(), &length);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest.data()), static_cast<qsizetype>(length)).toHex());
}

void writeMarker(const QString& path, const QString& fingerprint) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // A write that fails half-way leaves a marker that differs from the fingerprint, and
    // `markerMatches` refuses it.
    const QByteArray bytes = fingerprint.toUtf8();
    if (file.write(bytes) == bytes.size() && file.flush())
        ::fsync(file.handle());
}

} // namespace

// The state of one run, shared by the manager and its coroutines. It can outlive the manager, and
// through it a cancel reaches the reply that is under way.
struct ModelManager::Operation {
    /// Fired by a cancel; the running steps look at it between their waits.
    std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
    // Settled when `run` has ended; callers of both `ensureDownloaded` and `cancelDownload` wait
    // for it.
    SharedResult<> completion;
    std::shared_ptr<QNetworkReply> reply;
    std::optional<HttpClient> http;

    bool isCancelled() const { return cancelled->load(); }
};

QString toString(ModelDownloadPhase phase) {
    return "ModelDownloadPhase." + nameOf(phase);
}

QString toString(ModelDownloadError error) {
    return "ModelDownloadError." + nameOf(error);
}

ModelSource ModelSource::configured() {
    // In lower case because the digest is written that way and the two are compared as strings.
    return {configuration::modelUrl(), configuration::modelSha256().toLower(), defaultModelSize};
}

ModelManager::ModelManager(QString path, ModelSource source, Clock& clock)
    : path_(std::move(path)), source_(std::move(source)), clock_(clock) {
    if (const auto fingerprint = modelFingerprint(path_); fingerprint && markerMatches(*fingerprint)) {
        verifiedFingerprint_ = fingerprint;
        phase_ = ModelDownloadPhase::done;
        receivedBytes_ = source_.expectedSize;
    } else if (const QFileInfo partial(partialPath()); partial.isFile()) {
        // Lets the progress show an interrupted download before it is resumed; `run` measures the
        // file again.
        receivedBytes_ = partial.size();
    }
}

// The flag is cleared before the abort, because an aborted reply emits `finished` and so wakes a
// waiting coroutine, which must know by then that the manager is off limits.
ModelManager::~ModelManager() {
    *alive_ = false;
    abortTransfer();
}

std::unique_ptr<ModelManager> ModelManager::forDefaultModel() {
    const auto path = defaultModelFilePath();
    return path ? std::make_unique<ModelManager>(*path, ModelSource::configured()) : nullptr;
}

ModelDownloadPhase ModelManager::phase() const {
    // The file can be changed or deleted after it was proven; a stored `done` then reads as
    // `idle`.
    return phase_ == ModelDownloadPhase::done && !isVerified() ? ModelDownloadPhase::idle : phase_;
}

bool ModelManager::isVerified() const {
    // Two empty optionals compare equal, so without the first test a missing file would count as
    // verified. This reads file attributes and hashes nothing, so it suits frequent calls.
    return verifiedFingerprint_ && verifiedFingerprint_ == modelFingerprint(path_);
}

bool ModelManager::isBusy() const {
    return phase_ == ModelDownloadPhase::downloading || phase_ == ModelDownloadPhase::verifying;
}

double ModelManager::progress() const {
    // Keeps the division below away from zero.
    if (source_.expectedSize < 1)
        return 0;
    return std::clamp(static_cast<double>(receivedBytes_) / static_cast<double>(source_.expectedSize), 0.0,
                      1.0);
}

// Names one state of one file: expected hash, size, and the times of the last content and metadata
// change. A file of another size has none. The metadata time also shows a replacement whose
// modification time was set back.
std::optional<QString> ModelManager::modelFingerprint(const QString& file) const {
    const QFileInfo info(file);
    if (!info.isFile() || info.size() != source_.expectedSize)
        return std::nullopt;
    const auto microseconds = [](const QDateTime& time) {
        // The times have millisecond precision, so the last three digits are zeros: 1234 ms
        // becomes 1234000.
        return QString::number(time.toMSecsSinceEpoch() * 1000);
    };
    return source_.sha256 + ':' + QString::number(info.size()) + ':' + microseconds(info.lastModified()) +
           ':' + microseconds(info.metadataChangeTime());
}

bool ModelManager::markerMatches(const QString& fingerprint) const {
    const QByteArray expected = fingerprint.toUtf8();
    // A missing marker has size 0 and fails here, and one of the wrong size is never read into
    // memory.
    if (QFileInfo(verifiedMarkerPath()).size() != expected.size())
        return false;
    QFile marker(verifiedMarkerPath());
    return marker.open(QIODevice::ReadOnly) && marker.readAll() == expected &&
           isModelFile(path_, source_.expectedSize);
}

void ModelManager::setPhase(ModelDownloadPhase phase) {
    phase_ = phase;
    notifyListeners();
}

Task<> ModelManager::ensureDownloaded(bool verifyOnly) {
    // Callers during a run share its task. `operation_` is set whenever the phase is busy, because
    // `run` clears the one and changes the other without a wait in between.
    if (isBusy())
        return operation_->completion.task();
    if (phase() == ModelDownloadPhase::done)
        return completed();
    const auto fingerprint = modelFingerprint(path_);
    // A file of the right size is hashed before anything is downloaded. One that already failed
    // the hash is not tried again until it changes; the next call downloads a replacement.
    const bool checkOnly = fingerprint && fingerprint != rejectedFingerprint_;
    // Start-up only proves what is there; it never downloads by itself.
    if (verifyOnly && !checkOnly)
        return completed();
    // A stored `done` gets this far only when the file no longer matches its proof, so the old
    // count is void.
    if (phase_ == ModelDownloadPhase::done)
        receivedBytes_ = 0;
    if (checkOnly)
        receivedBytes_ = source_.expectedSize;

    const auto operation = std::make_shared<Operation>();
    operation_ = operation;
    error_.reset();
    // The phase and `operation_` are set before `run` is called, because `run` records its outcome
    // only while the phase is busy.
    setPhase(checkOnly ? ModelDownloadPhase::verifying : ModelDownloadPhase::downloading);
    const SharedResult<> completion = operation->completion;
    completion.follow(run(this, operation, checkOnly));
    return completion.task();
}

Task<> ModelManager::cancelDownload() {
    if (!isBusy() || !operation_)
        return completed();
    // Taken before the abort, which may let `run` finish and clear `operation_` on the spot. The
    // returned task ends when the run has ended, not as soon as the flag is set.
    const SharedResult<> completion = operation_->completion;
    abortTransfer();
    return completion.task();
}

void ModelManager::abortTransfer() {
    if (!operation_)
        return;
    // The flag goes up before the abort, so that a coroutine woken by it sees a cancel and not a
    // network error.
    operation_->cancelled->store(true);
    // The local copy keeps the reply alive during `abort()`, since the woken `run` drops the
    // operation's own pointer.
    if (const auto reply = operation_->reply)
        reply->abort();
}

// Turns each exception of its steps into a `ModelDownloadError`, so waiting callers read the
// outcome from the phase and the error. After a wait, `self` may be used only while `*alive`
// holds.
Task<> ModelManager::run(ModelManager* self, std::shared_ptr<Operation> operation, bool checkOnly) {
    const std::shared_ptr<bool> alive = self->alive_;
    std::optional<ModelDownloadError> failure;
    try {
        if (checkOnly) {
            co_await verify(self, operation, self->path_);
        } else {
            createPrivateFolder(parentFolder(self->path_));
            if (!operation->isCancelled()) {
                const QFileInfo partial(self->partialPath());
                self->receivedBytes_ = partial.isFile() ? partial.size() : 0;
                // With 1000 bytes expected, a partial file of 400 is resumed at 400, one of 1000
                // skips the download and is only verified, and one of 1200 can't be the start of
                // the model and is removed.
                if (self->receivedBytes_ > self->source_.expectedSize) {
                    QFile::remove(self->partialPath());
                    self->receivedBytes_ = 0;
                }
                if (self->receivedBytes_ < self->source_.expectedSize)
                    co_await download(self, operation);
                // `alive` is tested first, as the download may have returned because the manager
                // is gone.
                if (*alive && !operation->isCancelled())
                    co_await verify(self, operation, self->partialPath());
            }
        }
    } catch (const DownloadFailure& error) {
        failure = error.kind;
    } catch (const FileSystemError&) {
        failure = ModelDownloadError::disk;
    } catch (const std::exception&) {
        // Timeouts and other unexpected errors are reported as network failures too.
        failure = ModelDownloadError::network;
    }
    // Drops the connections at once.
    operation->reply.reset();
    operation->http.reset();
    if (!*alive)
        co_return;

    if (self->operation_ == operation)
        self->operation_.reset();
    if (self->isBusy()) {
        // A cancel wins over a failure, because the abort can itself surface as an error.
        if (operation->isCancelled()) {
            self->phase_ = ModelDownloadPhase::idle;
            self->error_.reset();
        } else {
            self->phase_ = failure ? ModelDownloadPhase::failed : ModelDownloadPhase::done;
            self->error_ = failure;
        }
    }
    self->notifyListeners();
    if (self->phase_ == ModelDownloadPhase::done && self->onReady_)
        self->onReady_(self->path_);
}

Task<> ModelManager::download(ModelManager* self, std::shared_ptr<Operation> operation) {
    const std::shared_ptr<bool> alive = self->alive_;
    Clock& clock = self->clock_;
    const qint64 expected = self->source_.expectedSize;
    const qint64 offset = self->receivedBytes_;
    operation->http.emplace(clock);

    // Opening: the redirects are followed here, each checked, within one time limit.
    const Duration deadline = clock.monotonic() + timeout;
    QUrl url(self->source_.url);
    std::shared_ptr<QNetworkReply> reply;
    for (int request = 1;; ++request) {
        if (request > maxRequests)
            throw NetworkError("Too many redirects");
        HttpHeaders headers{{"user-agent", "Tovrin"}};
        if (offset > 0)
            headers.append({"range", "bytes=" + QByteArray::number(offset) + '-'});
        reply = operation->http->open({"GET", url, headers});
        reply->setReadBufferSize(readBufferSize);
        operation->reply = reply;
        // Other news can wake the wait before there is a status, so the state is tested again with
        // what is left of the time.
        while (!hasStatus(*reply) && !reply->isFinished()) {
            const Duration left = deadline - clock.monotonic();
            if (left <= Duration::zero())
                throw TimeoutError();
            co_await replyNews(reply.get(), clock, left);
            if (!*alive || operation->isCancelled())
                co_return;
        }
        // The reply finished without an HTTP answer, so the connection itself failed.
        if (!hasStatus(*reply))
            throw NetworkError(reply->errorString());
        const int status = statusOf(*reply);
        if (!isRedirect(status))
            break;
        QList<QByteArray> locations;
        for (const auto& [name, value] : reply->rawHeaderPairs()) {
            if (name.compare("location", Qt::CaseInsensitive) == 0)
                locations.append(value);
        }
        if (locations.size() != 1)
            throw NetworkError("A redirect without one location");
        // A relative location is resolved against the address that sent it.
        url = url.resolved(QUrl::fromEncoded(locations.front()));
    }

    // Writing: appended only to the very range that was asked for.
    const int status = statusOf(*reply);
    const auto start = rangeStart(*reply);
    // Without a readable range `start` is empty and never equals the offset, so such a 206 is
    // refused.
    const bool resumed = status == 206 && start == offset;
    if (status != 200 && !resumed)
        throw DownloadFailure(ModelDownloadError::http);
    // With 1000 bytes expected and 400 on disk, a 206 from 400 has to announce 600 bytes. A 200
    // means that the server sends the whole file: it has to announce 1000, and the partial file is
    // overwritten from the start.
    const qint64 from = resumed ? offset : 0;
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() != expected - from)
        throw DownloadFailure(ModelDownloadError::sizeMismatch);

    QFile file(self->partialPath());
    if (!file.open(resumed ? QIODevice::WriteOnly | QIODevice::Append
                           : QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileSystemError("Can't write the model", file.fileName(), file.errorString());
    self->receivedBytes_ = from;
    bool first = true;
    Stopwatch sinceNotice(clock);
    // Bytes that came too soon after a notice are told once the interval is over, so that a transfer
    // that stalls shows how far it really got.
    Timer lateNotice;
    const auto notice = [&] {
        first = false;
        sinceNotice.restart();
        lateNotice.cancel();
        self->notifyListeners();
    };
    while (!operation->isCancelled()) {
        while (reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(chunkSize);
            // Tested before the write, so this loop never lets the partial file grow beyond the
            // expected size.
            if (self->receivedBytes_ + chunk.size() > expected)
                throw DownloadFailure(ModelDownloadError::sizeMismatch);
            if (file.write(chunk) != chunk.size())
                throw FileSystemError("Can't write the model", file.fileName(), file.errorString());
            self->receivedBytes_ += chunk.size();
            // The first chunk is told at once, later ones at most once per interval. A chunk that
            // comes after 30% of the interval sets the timer for the other 70%, and chunks until
            // then are covered by the same notice.
            if (first || sinceNotice.elapsed() >= progressInterval)
                notice();
            else if (!lateNotice)
                lateNotice = clock.after(progressInterval - sinceNotice.elapsed(), [notice, alive] {
                    if (*alive)
                        notice();
                });
        }
        // Asked only after the buffer is drained, because a finished reply can still hold unread
        // bytes.
        if (reply->isFinished()) {
            if (reply->error() != QNetworkReply::NoError && !operation->isCancelled())
                throw NetworkError(reply->errorString());
            break;
        }
        // Here the limit applies to each silence, not to the whole transfer, so a slow download
        // may take as long as it needs.
        co_await replyNews(reply.get(), clock, timeout);
        if (!*alive)
            co_return;
    }
    // Also reached after a cancel: what has arrived stays in the partial file for the next attempt
    // to resume.
    if (!file.flush())
        throw FileSystemError("Can't write the model", file.fileName(), file.errorString());
}

Task<> ModelManager::verify(ModelManager* self, std::shared_ptr<Operation> operation, QString file) {
    const std::shared_ptr<bool> alive = self->alive_;
    const auto before = self->modelFingerprint(file);
    // This also catches a transfer that ended early without an announced length.
    if (!before)
        throw DownloadFailure(ModelDownloadError::sizeMismatch);
    if (self->phase_ != ModelDownloadPhase::verifying)
        self->setPhase(ModelDownloadPhase::verifying);

    // The job holds its own path and a share of the flag and touches nothing of the manager, so it
    // may outlast it.
    const QString digest = co_await runInBackground(
        hashingThread(), [file, stop = operation->cancelled] { return stoppableSha256(file, stop.get()); });
    // Comes before the digest is looked at: a stopped hash is empty and would pass for a wrong
    // file, which would then be deleted or rejected.
    if (!*alive || operation->isCancelled())
        co_return;
    // The file changed while it was being read, so the digest proves nothing about what is there
    // now.
    if (self->modelFingerprint(file) != before)
        throw DownloadFailure(ModelDownloadError::disk);
    const bool isPartial = file != self->path_;
    if (digest != self->source_.sha256 || !isModelFile(file, self->source_.expectedSize)) {
        // A model of the user's stays, but is not checked again; a download of ours that is wrong goes.
        if (isPartial)
            QFile::remove(file);
        else
            self->rejectedFingerprint_ = before;
        self->receivedBytes_ = 0;
        throw DownloadFailure(ModelDownloadError::sizeMismatch);
    }
    // The rename comes after the proof, so an unproven download never appears under the model's
    // own path.
    if (isPartial)
        renameFile(file, self->path_);
    // Taken again because the rename can change the metadata time, which is part of the
    // fingerprint.
    const auto fingerprint = self->modelFingerprint(self->path_);
    if (!fingerprint)
        throw DownloadFailure(ModelDownloadError::disk);
    self->verifiedFingerprint_ = fingerprint;
    self->receivedBytes_ = self->source_.expectedSize;
    // Without the marker the next start only checks the file again.
    writeMarker(self->verifiedMarkerPath(), *fingerprint);
}

QString fileSha256(const QString& path) {
    // Without a flag it can't be stopped, so the result is always a full digest.
    return stoppableSha256(path, nullptr);
}

QThreadPool& hashingThread() {
    // A child of the application, whose end therefore waits for it.
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool(QCoreApplication::instance());
        // One thread, so hashes run one after another instead of competing for the disk.
        threads->setMaxThreadCount(1);
        return threads;
    }();
    return *pool;
}

} // namespace tovrin
