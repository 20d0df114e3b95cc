#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QWindow>

Q_LOGGING_CATEGORY(lcInstance, "vesnor.platform.instance")

namespace vesnor {

namespace {
const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kDone = QByteArrayLiteral("ok\n");
} // namespace

SingleInstance::SingleInstance(const QString& profileDir, QObject* parent)
    : QObject(parent)
    , m_name(serverName(profileDir)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine())
                    return;
                const QByteArray line = socket->readLine(64);
                if (line != kActivate) {
                    socket->disconnectFromServer();
                    return;
                }
                qCInfo(lcInstance) << "another start asked for this window";
                socket->write(kDone);
                socket->flush();
                socket->disconnectFromServer();
                Q_EMIT activationRequested();
            });
        }
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString& profileDir) {
    const QFileInfo info(profileDir);
    QString path = info.canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(info.absoluteFilePath());
#if defined(Q_OS_WIN)
    path = path.toLower(); // one folder, however its letters are cased
#endif
    const QByteArray hash =
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
    return QStringLiteral("vesnor-") + QString::fromLatin1(hash);
}

bool SingleInstance::claim() {
    // Two starts at the same moment must not both find no one and both listen: the check and the
    // listening happen under a lock (one a dead process left is taken over).
    QLockFile lock(QDir(QDir::tempPath()).absoluteFilePath(m_name + QStringLiteral(".lock")));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(kAnswerMs))
        qCWarning(lcInstance) << "the start lock is held; going on without it";
    if (askRunning())
        return false;
    if (!listen())
        qCWarning(lcInstance) << "later starts cannot reach this one:" << m_server.errorString();
    return true;
}

bool SingleInstance::askRunning() {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(kActivate);
    socket.flush();
    // The running client may be busy starting: it takes the request once its loop runs again.
    while (!socket.canReadLine() && socket.waitForReadyRead(kAnswerMs)) {
    }
    if (!socket.canReadLine())
        qCWarning(lcInstance) << "the running client did not answer in time";
    qCInfo(lcInstance) << "the client already runs for this profile; it was asked to come forward";
    return true;
}

bool SingleInstance::listen() {
    if (m_server.listen(m_name))
        return true;
    // A socket file of a client that died: no one answered above, so it is free to take.
    if (m_server.serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(m_name);
        return m_server.listen(m_name);
    }
    return false;
}

void SingleInstance::bringToFront(QWindow* window) {
    if (!window)
        return;
    Qt::WindowStates states = window->windowStates();
    if (states.testFlag(Qt::WindowMinimized)) {
        states.setFlag(Qt::WindowMinimized, false);
        window->setWindowStates(states);
    }
    if (!window->isVisible())
        window->show();
    window->raise();
    window->requestActivate();
}

} // namespace vesnor
