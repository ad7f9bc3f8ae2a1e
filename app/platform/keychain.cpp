/*
 * Reads, writes and removes text items in the system's keyring by turning each QtKeychain job into
 * a task. The three operations differ only in the job they build; `run` starts it and waits for
 * its signal or the time limit. Failures become a `PlatformError` with the code `denied`,
 * `unavailable`, `failed` or `timeout`.
 */
#include "app/platform/keychain.h"

#include "toolkit/clock.h"

#include <qt6keychain/keychain.h>

namespace tovrin {
namespace {

const QString serviceName = QStringLiteral("app.brisko.brisko");

// Long enough to answer an unlock prompt; a dictation waits for its key no longer than this.
constexpr Duration answerLimit = 30s;

QString codeOf(QKeychain::Error error) {
    switch (error) {
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser: return "denied";
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented: return "unavailable";
    default: return "failed";
    }
}

/// Starts the job, which deletes itself, and gives the text it read, if any.
Task<std::optional<QString>> run(QKeychain::Job* job, QString key) {
    const SharedResult<std::optional<QString>> outcome;
    QObject::connect(job, &QKeychain::Job::finished, [job, outcome] {
        const auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(job);
        if (job->error() == QKeychain::NoError && reader)
            outcome.complete(reader->textData());
        else if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
            outcome.complete(std::nullopt);
        else
            outcome.fail(PlatformError(codeOf(job->error()), job->errorString()));
    });
    job->setInsecureFallback(false);
    job->setKey(key);
    job->start();
    // The limit ends only the waiting. The job runs on, so a write reported as timed out may still
    // reach the keyring.
    const Timer deadline = systemClock().after(
        answerLimit, [outcome] { outcome.fail(PlatformError("timeout", "The keyring did not answer")); });
    co_return co_await outcome;
}

class SecretService final : public Keychain {
public:
    Task<std::optional<QString>> read(QString key) override {
        return run(new QKeychain::ReadPasswordJob(serviceName), std::move(key));
    }

    Task<> write(QString key, QString value) override {
        auto* job = new QKeychain::WritePasswordJob(serviceName);
        job->setTextData(value);
        co_await run(job, key);
    }

    Task<> remove(QString key) override { co_await run(new QKeychain::DeletePasswordJob(serviceName), key); }
};

} // namespace

Keychain& systemKeychain() {
    static SecretService keychain;
    return keychain;
}

} // namespace tovrin
