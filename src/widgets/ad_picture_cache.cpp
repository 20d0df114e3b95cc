// The ad service's picture fetches go through the same network access and disk cache as the views'
// pictures, so a picture fetched ahead is found there when its ad is shown.
#include "network_image_factory.h"

#include "services/ad_config_service.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <memory>

namespace vesnor {

namespace {

class ViewPictureCache final : public AdPictureCache {
public:
    ViewPictureCache()
        : m_network(m_factory.create(nullptr)) {}

    QCoro::Task<> fetch(QString address) override {
        QNetworkRequest request{QUrl(address)};
        // A picture that stalls is given up on; the view then loads it on its own.
        request.setTransferTimeout(30000);
        QPointer<QNetworkReply> reply = m_network->get(request);
        co_await reply.data();
        if (reply) {
            reply->readAll(); // the disk cache keeps it once read
            reply->deleteLater();
        }
    }

private:
    NetworkImageFactory m_factory;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace

std::shared_ptr<AdPictureCache> makeViewPictureCache() {
    return std::make_shared<ViewPictureCache>();
}

} // namespace vesnor
