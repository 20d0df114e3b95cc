#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslServer>
#include <QString>

#include <memory>

class QSslSocket;

namespace vesnor::test {

// A small HTTPS/1.1 server on loopback for the backend client's tests and benchmarks. Its certificate
// (valid for 127.0.0.1, ::1 and localhost) is issued at first use by a throw-away CA made with the
// openssl program; a client trusts it only when given caFile(). Answers are scripted per path.
class TlsTestServer : public QObject {
public:
    struct Reply {
        enum class Action {
            respond, // status line, headers and the whole body
            drop,    // close the connection without an answer
            hang,    // never answer
            stall,   // send the headers and half of the body, then nothing
            drip,    // send the headers, then one byte of the body every dripMs, never all of it
            unsized, // the whole body without a stated length, ended by closing the connection
        };
        Action action = Action::respond;
        int status = 200;
        QByteArray reason; // empty: the usual phrase of the status
        QByteArray body;
        QByteArray contentType = "application/json";
        int delayMs = 0;
        int dripMs = 50;

        static Reply json(int status, const QByteArray& body, int delayMs = 0);
        static Reply of(Action action, int delayMs = 0);
    };

    struct Received {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    explicit TlsTestServer(QObject* parent = nullptr);
    ~TlsTestServer() override;

    // Listens on a free port. False (with certificateError() set) when the certificate could not be made.
    bool listen(const QHostAddress& address = QHostAddress::LocalHost);
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    // "127.0.0.1:port", the form the client's domain list holds.
    [[nodiscard]] QString domain() const;

    // The CA that issued the server certificate (PEM), and why it could not be made.
    [[nodiscard]] static QString caFile();
    [[nodiscard]] static QString certificateError();

    // Answers for a path (e.g. "/Pc/Index/indexPid"), taken in order; the last one repeats.
    void setReplies(const QByteArray& path, QList<Reply> replies);
    void setReply(const QByteArray& path, Reply reply) { setReplies(path, {std::move(reply)}); }
    // For paths without a script; initially 404 {"message":"no route"}.
    void setDefaultReply(Reply reply) { m_default = std::move(reply); }

    [[nodiscard]] const QList<Received>& received() const { return m_received; }
    [[nodiscard]] int count(const QByteArray& path) const;
    [[nodiscard]] int total() const { return static_cast<int>(m_received.size()); }
    void clearReceived() { m_received.clear(); }

private:
    void onConnection();
    void onReadyRead(QSslSocket* socket);
    void answer(QSslSocket* socket, const Received& request);
    static void write(QSslSocket* socket, const Reply& reply);
    Reply take(const QByteArray& path);

    QHash<QByteArray, QList<Reply>> m_scripts;
    Reply m_default;
    QList<Received> m_received;
    QHash<QSslSocket*, QByteArray> m_buffers;
    QSslServer m_server; // last: destroyed first, while the tables its sockets' handlers use still exist
};

} // namespace vesnor::test
