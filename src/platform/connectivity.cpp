/*
 * Translates Qt's reachability and transport medium into a list of at most one connection kind,
 * sent again whenever either changes.
 */
#include "platform/connectivity.h"

#include <QLoggingCategory>
#include <QNetworkInformation>

namespace vesnor {

Q_LOGGING_CATEGORY(lcConnectivity, "vesnor.platform.connectivity")

namespace {

class SystemConnectivity final : public Connectivity {
public:
    SystemConnectivity() {
        // Load a backend only if none is loaded yet; the instance is shared by the whole process.
        if (!QNetworkInformation::instance() &&
            !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
            // The object stays usable: current() finds no instance and returns an empty list, and
            // no change signals are connected.
            qCInfo(lcConnectivity) << "no network information backend; the network type stays unknown";
            return;
        }
        auto* info = QNetworkInformation::instance();
        connect(info, &QNetworkInformation::reachabilityChanged, this, [this] { Q_EMIT changed(current()); });
        // Moving from Wi-Fi to Ethernet can leave reachability as it was, so the medium needs its
        // own connection.
        connect(info, &QNetworkInformation::transportMediumChanged, this, [this] { Q_EMIT changed(current()); });
    }

    QStringList current() const override {
        const auto* info = QNetworkInformation::instance();
        // Reachability is checked before the medium: unknown gives an empty list, disconnected
        // gives "none", whatever the medium says.
        if (!info || info->reachability() == QNetworkInformation::Reachability::Unknown)
            return {};
        if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
            return {QStringLiteral("none")};
        switch (info->transportMedium()) {
        case QNetworkInformation::TransportMedium::Ethernet:
            return {QStringLiteral("ethernet")};
        case QNetworkInformation::TransportMedium::WiFi:
            return {QStringLiteral("wifi")};
        case QNetworkInformation::TransportMedium::Cellular:
            return {QStringLiteral("mobile")};
        case QNetworkInformation::TransportMedium::Bluetooth:
            return {QStringLiteral("bluetooth")};
        case QNetworkInformation::TransportMedium::Unknown:
            break;
        }
        // Connected, but over a medium Qt cannot name.
        return {QStringLiteral("other")};
    }
};

} // namespace

std::shared_ptr<Connectivity> makeSystemConnectivity() { return std::make_shared<SystemConnectivity>(); }

} // namespace vesnor
