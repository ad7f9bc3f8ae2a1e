// HTTP requests. Certificates are verified, no redirect is followed, and loopback takes no proxy, so a
// token or a recording goes to the address it was meant for and nowhere else.
#pragma once

#include "toolkit/clock.h"
#include "toolkit/errors.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace tovrin {

/// No answer, or one that broke off. An answer with an error status is a response, not this.
class NetworkError : public Error {
public:
    using Error::Error;
};

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
};

struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;

    bool isSuccess() const { return status >= 200 && status < 300; }
    /// The body with each malformed UTF-8 sequence replaced.
    QByteArray utf8Body() const { return QString::fromUtf8(body).toUtf8(); }
    /// Whatever the letter case of the name.
    std::optional<QString> header(const QByteArray& name) const;
};

class MultipartForm {
public:
    MultipartForm();

    void addField(const QByteArray& name, const QString& value);
    void addFile(const QByteArray& name, const QByteArray& fileName, const QByteArray& bytes);

    /// The POST that carries the form, with its content type after the given headers.
    HttpRequest toRequest(const QUrl& url, HttpHeaders headers = {}) const;

private:
    void addPart(const QByteArray& description, const QByteArray& content);

    QByteArray boundary_;
    QByteArray parts_;
};

/// A handle: copies share their connections, and a request under way outlives them all.
class HttpClient {
public:
    explicit HttpClient(Clock& clock = systemClock());

    /// The whole response. Fails with a `NetworkError`, or with a `TimeoutError` after dropping the
    /// request.
    Task<HttpResponse> send(HttpRequest request, Duration timeout) const;

    /// The same over a plain-HTTP connection of its own that sends each write at once, for a server on
    /// this machine. Qt's client sends the headers and the body apart, and a small body then waits for
    /// the server's delayed acknowledgement of the headers: 40 ms on every upload.
    Task<HttpResponse> sendAtOnce(HttpRequest request, Duration timeout) const;

    /// For a body too large to hold. Dropping the reply aborts the request.
    std::shared_ptr<QNetworkReply> open(const HttpRequest& request) const;

    Clock& clock() const { return *clock_; }

private:
    Clock* clock_;
    /// Filled at the first request: a manager costs a thread and the TLS library.
    std::shared_ptr<std::shared_ptr<QNetworkAccessManager>> manager_;
};

} // namespace tovrin
