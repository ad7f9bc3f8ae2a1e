/*
 * Sends HTTP requests in two ways: through a Qt network manager that all copies of a client share,
 * or by writing the bytes to a fresh TCP socket and parsing the answer by hand. In both, the
 * network's signals and a deadline timer settle one shared result that the coroutine awaits.
 * Leaving the coroutine drops the reply or socket, which aborts whatever is still under way.
 */
#include "app/platform/http.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QUuid>

namespace tovrin {
namespace {

class ProxyExceptForLoopback final : public QNetworkProxyFactory {
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        const QString host = query.peerHostName();
        if (host == "localhost" || QHostAddress(host).isLoopback())
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

/// A line break would end a header and start another.
bool hasLineBreak(const QByteArray& text) {
    return text.contains('\r') || text.contains('\n');
}

QNetworkRequest toNetworkRequest(const HttpRequest& request) {
    QNetworkRequest result(request.url);
    // A 302 comes back to the caller as a response, so its headers are not sent on to another
    // host.
    result.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : request.headers) {
        if (hasLineBreak(value))
            throw ArgumentError(name, "A header can't hold a line break");
        result.setRawHeader(name, value);
    }
    return result;
}

HttpResponse readResponse(QNetworkReply& reply) {
    // The status is 0 when no status line arrived. A 404 is returned although `error()` is set,
    // while a 200 whose body broke off throws.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Qt reports every status from 400 on as an error of its own.
    if (status == 0 || (status < 400 && reply.error() != QNetworkReply::NoError))
        throw NetworkError(reply.errorString());
    return {status, reply.rawHeaderPairs(), reply.readAll()};
}

// Builds the whole request as one array, so that a single write carries head and body together.
// Throws an `ArgumentError` for another scheme, an empty host or a line break in a header.
QByteArray requestBytes(const HttpRequest& request) {
    const QUrl& url = request.url;
    if (url.scheme() != "http" || url.host().isEmpty())
        throw ArgumentError("url", "Only a plain-HTTP address can be sent at once");
    QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    if (path.isEmpty())
        path = "/";
    if (url.hasQuery())
        path += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    // `Connection: close` makes the server end the connection after its answer, which is how an
    // answer without a length is known to be whole.
    QByteArray bytes = request.method + ' ' + path + " HTTP/1.1\r\nHost: " + url.host().toUtf8() + ':' +
                       QByteArray::number(url.port(80)) +
                       "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(request.body.size()) +
                       "\r\n";
    for (const auto& [name, value] : request.headers) {
        if (hasLineBreak(name) || hasLineBreak(value))
            throw ArgumentError(name, "A header can't hold a line break");
        bytes += name + ": " + value + "\r\n";
    }
    return bytes + "\r\n" + request.body;
}

/// The body of a chunked response, once its last chunk is in.
std::optional<QByteArray> unchunked(QByteArrayView bytes) {
    QByteArray body;
    // `at` is the start of the next size line. With `4\r\nWiki\r\n0\r\n`, the first line ends at
    // 1, the data starts at 3, and `at` moves to 3 + 4 + 2 = 9, where size 0 ends the body.
    // Trailers after that are not waited for.
    qsizetype at = 0;
    while (true) {
        const qsizetype lineEnd = bytes.indexOf("\r\n", at);
        if (lineEnd < 0)
            return std::nullopt;
        bool ok = false;
        QByteArrayView sizeField = bytes.sliced(at, lineEnd - at);
        // The size is hexadecimal and may carry an extension: `1a;name=x` means 26 bytes.
        if (const qsizetype extension = sizeField.indexOf(';'); extension >= 0)
            sizeField = sizeField.first(extension);
        const qint64 size = sizeField.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            throw NetworkError("The server sent a malformed chunk");
        if (size == 0)
            return body;
        at = lineEnd + 2;
        // Written so that no size the server sends can overflow.
        if (bytes.size() - at - 2 < size)
            return std::nullopt;
        body += bytes.sliced(at, size);
        at += size + 2;
    }
}

/// The response, once all of it is in; `closed` when no more will come.
std::optional<HttpResponse> parseResponse(const QByteArray& bytes, bool closed) {
    // Runs again over everything received so far each time data arrives. None means "wait for
    // more", and is never given once `closed` is true: then the answer is either whole or an
    // error.
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (closed)
            throw NetworkError("The server closed the connection without an answer");
        return std::nullopt;
    }
    const QList<QByteArray> lines = bytes.first(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.front().trimmed().split(' ');
    bool ok = false;
    // `HTTP/1.1 200 OK` splits at the spaces, and field 1 is the status. With fewer than two
    // fields `ok` stays false, and the check below throws.
    HttpResponse response{statusLine.size() > 1 ? statusLine[1].toInt(&ok) : 0, {}, {}};
    if (!ok || !statusLine.front().startsWith("HTTP/"))
        throw NetworkError("The server's answer is not HTTP");
    for (const QByteArray& line : lines.sliced(1)) {
        // Lines without a colon, or with nothing before it, are skipped. Trimming also removes the
        // `\r` left by splitting at `\n`.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            response.headers.append({line.first(colon).trimmed(), line.sliced(colon + 1).trimmed()});
    }
    const QByteArrayView rest = QByteArrayView(bytes).sliced(headEnd + 4);
    // Chunked coding goes before any content length, as HTTP demands: the length would not
    // describe the coded bytes.
    if (response.header("transfer-encoding").value_or("").contains("chunked", Qt::CaseInsensitive)) {
        std::optional<QByteArray> body = unchunked(rest);
        if (!body && closed)
            throw NetworkError("The server's answer was cut off");
        if (!body)
            return std::nullopt;
        response.body = std::move(*body);
    } else if (const auto length = response.header("content-length")) {
        bool known = false;
        const qint64 size = length->toLongLong(&known);
        if (!known || size < 0)
            throw NetworkError("The server sent a malformed length");
        if (rest.size() < size) {
            if (closed)
                throw NetworkError("The server's answer was cut off");
            return std::nullopt;
        }
        // Bytes beyond the stated length are ignored.
        response.body = rest.first(size).toByteArray();
    } else if (!closed) {
        // With neither chunks nor a length, only the end of the connection marks the end of the
        // body.
        return std::nullopt;
    } else {
        response.body = rest.toByteArray();
    }
    return response;
}

} // namespace

std::optional<QString> HttpResponse::header(const QByteArray& name) const {
    // When a header is repeated, the first one wins.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(value);
    }
    return std::nullopt;
}

// The random part makes a clash with a part's content practically impossible, so the content is
// not searched for the boundary.
MultipartForm::MultipartForm() : boundary_("tovrin-" + QUuid::createUuid().toByteArray(QUuid::Id128)) {}

void MultipartForm::addField(const QByteArray& name, const QString& value) {
    addPart("name=\"" + name + '"', value.toUtf8());
}

void MultipartForm::addFile(const QByteArray& name, const QByteArray& fileName, const QByteArray& bytes) {
    addPart("name=\"" + name + "\"; filename=\"" + fileName + "\"\r\nContent-Type: application/octet-stream",
            bytes);
}

void MultipartForm::addPart(const QByteArray& description, const QByteArray& content) {
    // Each part opens with its delimiter and ends with a line break, so parts can simply be strung
    // together.
    parts_ += "--" + boundary_ + "\r\nContent-Disposition: form-data; " + description + "\r\n\r\n";
    parts_.append(content).append("\r\n");
}

HttpRequest MultipartForm::toRequest(const QUrl& url, HttpHeaders headers) const {
    headers.append({"content-type", "multipart/form-data; boundary=" + boundary_});
    // The closing delimiter goes onto a copy, so the form can take further parts or be sent again.
    return {"POST", url, std::move(headers), parts_ + ("--" + boundary_ + "--\r\n")};
}

// The outer pointer is shared by all copies from the start, so the manager made by the first
// request of one copy serves the others too.
HttpClient::HttpClient(Clock& clock)
    : clock_(&clock), manager_(std::make_shared<std::shared_ptr<QNetworkAccessManager>>()) {}

Task<HttpResponse> HttpClient::send(HttpRequest request, Duration timeout) const {
    const auto reply = open(request);
    const SharedResult<> finished;
    // The handler holds the result by value: on a timeout the local one is destroyed before the
    // reply, and aborting the reply emits `finished` once more.
    QObject::connect(reply.get(), &QNetworkReply::finished, [finished] { finished.complete(); });
    const Timer deadline = clock_->after(timeout, [finished] { finished.fail(TimeoutError()); });
    co_await finished;
    co_return readResponse(*reply);
}

Task<HttpResponse> HttpClient::sendAtOnce(HttpRequest request, Duration timeout) const {
    const QByteArray bytes = requestBytes(request);
    // Disconnecting comes first, because `abort` emits signals and the handlers refer to locals
    // that are already gone by then. `deleteLater` keeps the socket alive in case the coroutine
    // was resumed from inside one of its signals.
    const std::unique_ptr<QTcpSocket, void (*)(QTcpSocket*)> socket(new QTcpSocket, [](QTcpSocket* dropped) {
        dropped->disconnect();
        dropped->abort();
        dropped->deleteLater();
    });
    socket->setProxy(QNetworkProxy::NoProxy);
    const SharedResult<HttpResponse> answer;
    QByteArray received;
    const auto take = [&, answer](bool closed) {
        try {
            // An exception must not travel through Qt's signal delivery, so a parse error is
            // handed to the waiting coroutine instead.
            if (std::optional<HttpResponse> response = parseResponse(received, closed))
                answer.complete(std::move(*response));
        } catch (const std::exception&) {
            answer.fail(std::current_exception());
        }
    };
    QObject::connect(socket.get(), &QTcpSocket::connected, [&] {
        // Turns off the delay that gathers small writes. It is set here because the option needs a
        // connected socket.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->write(bytes);
    });
    QObject::connect(socket.get(), &QTcpSocket::readyRead, [&, take] {
        received += socket->readAll();
        take(false);
    });
    QObject::connect(socket.get(), &QTcpSocket::disconnected, [&, take] {
        // Takes what is still in the buffer before the last parse, which then decides between a
        // whole answer and one cut off.
        received += socket->readAll();
        take(true);
    });
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred,
                     [&, answer](QAbstractSocket::SocketError error) {
                         if (error == QAbstractSocket::RemoteHostClosedError)
                             return; // `disconnected` follows with what arrived.
                         answer.fail(NetworkError(socket->errorString()));
                     });
    const Timer deadline = clock_->after(timeout, [answer] { answer.fail(TimeoutError()); });
    // Connecting comes last, when the handlers and the deadline are in place.
    socket->connectToHost(request.url.host(), static_cast<quint16>(request.url.port(80)));
    co_return co_await answer;
}

std::shared_ptr<QNetworkReply> HttpClient::open(const HttpRequest& request) const {
    auto& manager = *manager_;
    if (!manager) {
        manager.reset(new QNetworkAccessManager, std::mem_fn(&QObject::deleteLater));
        manager->setProxyFactory(new ProxyExceptForLoopback);
    }
    const QNetworkRequest prepared = toNetworkRequest(request);
    // A body given with GET is not sent; methods other than GET and POST go out as custom verbs.
    QNetworkReply* reply = request.method == "GET" ? manager->get(prepared)
                           : request.method == "POST"
                               ? manager->post(prepared, request.body)
                               : manager->sendCustomRequest(prepared, request.method, request.body);
    // The deleter holds the manager, so a reply stays usable after the last client is gone.
    // Aborting a finished reply does nothing.
    return {reply, [keptAlive = manager](QNetworkReply* dropped) {
                dropped->abort();
                dropped->deleteLater();
            }};
}

} // namespace tovrin
