#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

namespace vesnor {

// The kinds of connection the machine has right now: "wifi", "mobile", "ethernet", "vpn",
// "bluetooth", "other", or just "none". An empty list means the platform cannot tell.
class Connectivity : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    [[nodiscard]] virtual QStringList current() const = 0;

Q_SIGNALS:
    void changed(const QStringList& kinds);
};

// Backed by QNetworkInformation (NetworkManager on Linux, Network List Manager on Windows).
std::shared_ptr<Connectivity> makeSystemConnectivity();

} // namespace vesnor
