#include "app/platform/http.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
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

QNetworkRequest toNetworkRequest(const HttpRequest& request) {
    QNetworkRequest result(request.url);
    result.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : request.headers) {
        if (value.contains('\r') || value.contains('\n'))
            throw ArgumentError(name, "A header can't hold a line break");
        result.setRawHeader(name, value);
    }
    return result;
}

HttpResponse readResponse(QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Qt reports every status from 400 on as an error of its own.
    if (status == 0 || (status < 400 && reply.error() != QNetworkReply::NoError))
        throw NetworkError(reply.errorString());
    return {status, reply.rawHeaderPairs(), reply.readAll()};
}

} // namespace

std::optional<QString> HttpResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(value);
    }
    return std::nullopt;
}

MultipartForm::MultipartForm() : boundary_("tovrin-" + QUuid::createUuid().toByteArray(QUuid::Id128)) {}

void MultipartForm::addField(const QByteArray& name, const QString& value) {
    addPart("name=\"" + name + '"', value.toUtf8());
}

void MultipartForm::addFile(const QByteArray& name, const QByteArray& fileName, const QByteArray& bytes) {
    addPart("name=\"" + name + "\"; filename=\"" + fileName + "\"\r\nContent-Type: application/octet-stream",
            bytes);
}

void MultipartForm::addPart(const QByteArray& description, const QByteArray& content) {
    parts_ += "--" + boundary_ + "\r\nContent-Disposition: form-data; " + description + "\r\n\r\n";
    parts_.append(content).append("\r\n");
}

HttpRequest MultipartForm::toRequest(const QUrl& url, HttpHeaders headers) const {
    headers.append({"content-type", "multipart/form-data; boundary=" + boundary_});
    return {"POST", url, std::move(headers), parts_ + ("--" + boundary_ + "--\r\n")};
}

HttpClient::HttpClient(Clock& clock)
    : clock_(&clock), manager_(std::make_shared<std::shared_ptr<QNetworkAccessManager>>()) {}

Task<HttpResponse> HttpClient::send(HttpRequest request, Duration timeout) const {
    const auto reply = open(request);
    const SharedResult<> finished;
    QObject::connect(reply.get(), &QNetworkReply::finished, [finished] { finished.complete(); });
    const Timer deadline = clock_->after(timeout, [finished] { finished.fail(TimeoutError()); });
    co_await finished;
    co_return readResponse(*reply);
}

std::shared_ptr<QNetworkReply> HttpClient::open(const HttpRequest& request) const {
    auto& manager = *manager_;
    if (!manager) {
        manager.reset(new QNetworkAccessManager, std::mem_fn(&QObject::deleteLater));
        manager->setProxyFactory(new ProxyExceptForLoopback);
    }
    const QNetworkRequest prepared = toNetworkRequest(request);
    QNetworkReply* reply = request.method == "GET" ? manager->get(prepared)
                           : request.method == "POST"
                               ? manager->post(prepared, request.body)
                               : manager->sendCustomRequest(prepared, request.method, request.body);
    return {reply, [keptAlive = manager](QNetworkReply* dropped) {
                dropped->abort();
                dropped->deleteLater();
            }};
}

} // namespace tovrin
