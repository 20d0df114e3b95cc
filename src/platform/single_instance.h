#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

class QWindow;

namespace vesnor {

// One running client per profile folder. The first start of a folder listens on a local socket
// (a user-only Unix socket on Linux, a named pipe on Windows) named from the folder; a later start
// with the same folder reaches it, asks it to come forward and ends, while starts with another
// --profile run side by side. A socket left behind by a client that died is taken over.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // How long a later start waits for the running client to take its request.
    static constexpr int kAnswerMs = 5000;

    explicit SingleInstance(const QString& profileDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first start of the folder (it listens from now on); false when a
    // running client was asked to come forward and this start should end.
    bool claim();

    // The socket's name for a folder: the same for every spelling of the same folder.
    [[nodiscard]] static QString serverName(const QString& profileDir);

    // Shows the window in front and gives it the keyboard, out of the task bar and out of being
    // minimised (the window system may still only flag it when it refuses focus stealing).
    static void bringToFront(QWindow* window);

Q_SIGNALS:
    // Another start of the same folder asked for this client's window.
    void activationRequested();

private:
    bool askRunning();
    bool listen();

    QString m_name;
    QLocalServer m_server;
};

} // namespace vesnor
