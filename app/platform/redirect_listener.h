// The loopback port to which the browser comes back after a sign-in.
#pragma once

#include "toolkit/shared_result.h"

#include <QTcpServer>
#include <QUrlQuery>

namespace tovrin {

/// Listens while it lives. Any program or web page can reach the port, so a request counts only when it
/// carries the expected state; any other is turned away, and the wait goes on.
class RedirectListener {
public:
    /// Completes `answer` with the redirect's query. Fails with a `NetworkError` when no port is to be had.
    RedirectListener(QString state, SharedResult<QUrlQuery> answer);
    Q_DISABLE_COPY_MOVE(RedirectListener)

    QString address() const;

private:
    void acceptConnections();
    void serve(QTcpSocket& socket);

    QString state_;
    SharedResult<QUrlQuery> answer_;
    QTcpServer server_;
};

} // namespace tovrin
