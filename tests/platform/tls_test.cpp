/*
 * Sends a bearer token to loopback HTTPS servers whose certificates come from the `openssl` tool.
 * The servers keep what they receive, so the test can see that a refused connection carried no
 * part of the request. Trust is granted through Qt's default TLS configuration, which splits the
 * test in two: first nothing is trusted, then both certificates are and just the address tells
 * them apart.
 */
#include "app/platform/child_process.h"
#include "app/platform/http.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QScopeGuard>
#include <QSslKey>
#include <QSslServer>

namespace tovrin::test {
namespace {

/// An HTTPS server on loopback with a self-signed certificate for `subject`.
struct SelfSignedServer {
    explicit SelfSignedServer(const QString& subject) {
        const QString keyFile = scratchPath("key.pem");
        // Without `-out` the certificate goes to standard output, while the key goes to its file.
        // `-nodes` leaves the key without a passphrase, so it can be read back below.
        const ProcessResult made = await(runProcess(
            {"openssl",
             {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
              keyFile, "-subj", "/CN=" + subject, "-addext", "subjectAltName=IP:" + subject}}));
        certificate = QSslCertificate(made.standardOutput.toLatin1());

        QSslConfiguration configuration;
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(QSslKey(readFile(keyFile), QSsl::Ec));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server.setSslConfiguration(configuration);
        server.listen(QHostAddress::LocalHost);
        // For a QSslServer this signal comes after the handshake, so `answer` gets a socket that
        // is ready for encrypted data.
        QObject::connect(&server, &QSslServer::pendingConnectionAvailable,
                         [this] { answer(server.nextPendingConnection()); });
    }

    void answer(QTcpSocket* socket) {
        QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
            received += socket->readAll();
            socket->write("HTTP/1.1 204 No Content\r\n\r\n");
        });
    }

    int request() const {
        const QUrl url(QString("https://127.0.0.1:%1/").arg(server.serverPort()));
        return await(HttpClient().send({.url = url, .headers = {{"authorization", "Bearer secret"}}}, 20s))
            .status;
    }

    QSslCertificate certificate;
    QByteArray received;
    QSslServer server;
};

TEST(Tls, ATokenGoesOnlyToAServerWithATrustedCertificateForItsAddress) {
    SelfSignedServer right("127.0.0.1");
    SelfSignedServer misnamed("192.0.2.1");
    EXPECT_THROW(right.request(), NetworkError);
    EXPECT_EQ(right.received, "");

    const QSslConfiguration usual = QSslConfiguration::defaultConfiguration();
    // The default applies to the whole process, so it is put back even when the test leaves early.
    const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(usual); });
    QSslConfiguration trusting = usual;
    trusting.setCaCertificates({right.certificate, misnamed.certificate});
    QSslConfiguration::setDefaultConfiguration(trusting);

    EXPECT_THROW(misnamed.request(), NetworkError);
    EXPECT_EQ(misnamed.received, "");
    EXPECT_EQ(right.request(), 204);
    EXPECT_TRUE(right.received.contains("Bearer secret"));
}

} // namespace
} // namespace tovrin::test
