// The downloaded speech model: fetched with resume, proven by its digest, and remembered as proven.
#pragma once

#include "app/platform/http.h"
#include "toolkit/clock.h"
#include "toolkit/enum_names.h"
#include "toolkit/notifier.h"
#include "toolkit/shared_result.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;
class QThreadPool;

namespace tovrin {

enum class ModelDownloadPhase { idle, downloading, verifying, done, failed };
constexpr auto enumNames(ModelDownloadPhase) {
    return std::array{"idle", "downloading", "verifying", "done", "failed"};
}

enum class ModelDownloadError { network, http, disk, sizeMismatch };
constexpr auto enumNames(ModelDownloadError) {
    return std::array{"network", "http", "disk", "sizeMismatch"};
}

/// "ModelDownloadPhase.done" and the like.
QString toString(ModelDownloadPhase phase);
QString toString(ModelDownloadError error);

/// Where the model comes from and what it must be.
struct ModelSource {
    QString url;
    /// 64 lower-case hexadecimal characters.
    QString sha256;
    qint64 expectedSize = 0;

    /// The configured one.
    static ModelSource configured();
};

/// A change notifier on the UI thread; only the hashing runs elsewhere.
class ModelManager final : public ChangeNotifier {
public:
    static constexpr Duration timeout = 30s;
    static constexpr Duration progressInterval = 100ms;

    ModelManager(QString path, ModelSource source, Clock& clock = systemClock());
    ~ModelManager() override;
    Q_DISABLE_COPY_MOVE(ModelManager)

    /// At the default place; none without a home folder.
    static std::unique_ptr<ModelManager> forDefaultModel();

    /// `done` reads as `idle` once the file is no longer the one that was proven.
    ModelDownloadPhase phase() const;
    /// The phase as it was last set, `done` included when the file has changed since.
    ModelDownloadPhase storedPhase() const { return phase_; }
    bool isVerified() const;
    bool isBusy() const;
    double progress() const;
    std::optional<ModelDownloadError> error() const { return error_; }
    qint64 receivedBytes() const { return receivedBytes_; }
    qint64 expectedSize() const { return source_.expectedSize; }
    const QString& path() const { return path_; }
    QString partialPath() const { return path_ + ".part"; }
    QString verifiedMarkerPath() const { return path_ + ".verified"; }

    /// Downloads and proves the model, or with `verifyOnly` only proves a complete-looking file. The
    /// outcome is in `phase` and `error`; every caller during one operation shares its end.
    Task<> ensureDownloaded(bool verifyOnly = false);
    /// Stops the operation and waits for its end; the partial file stays for a resume.
    Task<> cancelDownload();
    void abortTransfer();

    /// Called with the path whenever the model becomes usable.
    void setOnReady(std::function<void(const QString&)> onReady) { onReady_ = std::move(onReady); }

    /// Size, times and digest of a full-size regular file; none for any other.
    std::optional<QString> modelFingerprint(const QString& file) const;

private:
    struct Operation;

    static Task<> run(ModelManager* self, std::shared_ptr<Operation> operation, bool checkOnly);
    static Task<> download(ModelManager* self, std::shared_ptr<Operation> operation);
    static Task<> verify(ModelManager* self, std::shared_ptr<Operation> operation, QString file);
    bool markerMatches(const QString& fingerprint) const;
    void setPhase(ModelDownloadPhase phase);

    QString path_;
    ModelSource source_;
    Clock& clock_;
    ModelDownloadPhase phase_ = ModelDownloadPhase::idle;
    std::optional<ModelDownloadError> error_;
    qint64 receivedBytes_ = 0;
    std::optional<QString> verifiedFingerprint_;
    std::optional<QString> rejectedFingerprint_;
    std::function<void(const QString&)> onReady_;
    std::shared_ptr<Operation> operation_;
    /// Lets a running operation see that the manager is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The file's SHA-256 in lower-case hexadecimal, read as a stream in constant memory. Blocking: call it
/// off the UI thread. Fails with a `FileSystemError`.
QString fileSha256(const QString& path);

/// The one thread that hashes model files.
QThreadPool& hashingThread();

} // namespace tovrin
