#pragma once

#include "backend_device.h"
#include "core/registry.h"
#include "services/ad_config_service.h"
#include "test_support.h"

#include <QStringList>
#include <QUrl>

#include <chrono>
#include <memory>

namespace vesnor::test {

// Opens whatever it is handed and remembers what it was asked: what reaches it is only what the
// service let through.
class OpenEverything final : public UrlOpener {
public:
    bool canOpen(const QUrl& url) const override {
        asked.append(url);
        return true;
    }
    bool open(const QUrl& url) override {
        opened.append(url);
        return true;
    }
    mutable QList<QUrl> asked;
    QList<QUrl> opened;
};

// The pictures asked for ahead of time.
class RecordingPictures final : public AdPictureCache {
public:
    QCoro::Task<> fetch(QString address) override {
        fetched.append(address);
        co_return;
    }
    QStringList fetched;
};

// The ad service on a device of the local backend: storage and configuration of the current
// profile, then the service, joined to nothing else unless a test says so.
class AdsEnv : public BackendDevice {
public:
    explicit AdsEnv(Options options = Options{.devicePrefix = QStringLiteral("ads-device")})
        : BackendDevice(std::move(options)) {}

    // The backend numbers accounts from a fresh start: the first device signed up is this one.
    static inline const QString kFirstAccount = QStringLiteral("100001");
    static inline const QStringList kPaths{QStringLiteral("/Ad/activityInfo"), QStringLiteral("/Ad/playAdInfo"),
                                           QStringLiteral("/Ad/barsPlayAdInfo"), QStringLiteral("/Ad/videoSideInfo")};

    void prepare() {
        openStorage();
        openConfig();
    }
    AdConfigService* putService(std::chrono::milliseconds deadline = std::chrono::seconds(3)) {
        opener = std::make_shared<OpenEverything>();
        pictures = std::make_shared<RecordingPictures>();
        AdConfigService::Options options;
        options.startupDeadline = deadline;
        return Registry::put(
            std::make_unique<AdConfigService>(options, AdConfigService::Platform{opener, pictures}, nullptr));
    }

    std::shared_ptr<OpenEverything> opener;
    std::shared_ptr<RecordingPictures> pictures;
};

} // namespace vesnor::test
