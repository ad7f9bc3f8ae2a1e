#include "app/platform/redirect_listener.h"

#include "app/platform/http.h"

#include <QTcpSocket>

namespace tovrin {
namespace {

/// Cookies know no ports, so the browser sends along those of every local web server.
constexpr qint64 longestRequest = qint64{256} * 1024;

void respond(QTcpSocket& socket, const QByteArray& status, const QByteArray& text) {
    socket.write("HTTP/1.1 " + status +
                 "\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\n"
                 "Connection: close\r\nContent-Length: " +
                 QByteArray::number(text.size()) + "\r\n\r\n" + text);
    // At once, because the listener and its sockets go as soon as the answer is in.
    socket.flush();
    socket.disconnectFromHost();
}

/// The query of a request such as "GET /?code=… HTTP/1.1".
QUrlQuery queryOf(const QByteArray& request) {
    const QByteArrayList words = request.left(request.indexOf('\r')).split(' ');
    if (words.size() != 3 || words[0] != "GET")
        return {};
    return QUrlQuery(QUrl::fromEncoded(words[1]));
}

} // namespace

RedirectListener::RedirectListener(QString state, SharedResult<QUrlQuery> answer)
    : state_(std::move(state)), answer_(std::move(answer)) {
    if (!server_.listen(QHostAddress::LocalHost))
        throw NetworkError(server_.errorString());
    QObject::connect(&server_, &QTcpServer::newConnection, [this] { acceptConnections(); });
}

QString RedirectListener::address() const {
    return QString("http://127.0.0.1:%1").arg(server_.serverPort());
}

void RedirectListener::acceptConnections() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setReadBufferSize(longestRequest);
        QObject::connect(socket, &QTcpSocket::readyRead, &server_, [this, socket] { serve(*socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void RedirectListener::serve(QTcpSocket& socket) {
    if (!socket.peek(longestRequest).contains("\r\n\r\n")) {
        if (socket.bytesAvailable() >= longestRequest)
            socket.abort();
        return;
    }
    const QUrlQuery query = queryOf(socket.readAll());
    if (query.queryItemValue("state") != state_) {
        respond(socket, "400 Bad Request", "Tovrin is not waiting for this sign-in.");
        return;
    }
    respond(socket, "200 OK", "You can close this tab and go back to Tovrin.");
    answer_.complete(query);
}

} // namespace tovrin
