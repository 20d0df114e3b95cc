#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/ad.h"
#include "models/ad_config.h"
#include "stores/account_data.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

Q_DECLARE_LOGGING_CATEGORY(lcAdConfig)

class UrlOpener;
class VideoEngine;

// Fetches pictures into the cache the views load them from, so an ad's picture is there when it is
// shown. A failed fetch is only a miss.
class AdPictureCache {
public:
    virtual ~AdPictureCache() = default;
    // Completes when the picture is cached or could not be fetched; never throws.
    virtual QCoro::Task<> fetch(QString address) = 0;
};

// The picture cache of the views (the disk cache of NetworkImageFactory under the profile).
std::shared_ptr<AdPictureCache> makeViewPictureCache();

// Everything the client knows about ads: the four configurations of the signed-in account (start-up
// pop-ups, the player page's ads, the banner under the player and the side pictures beside it),
// per-account show counts that cap how often an ad is shown and survive restarts, the three ad
// engines of the player page (pre-roll, resume, timed) with their clips opened ahead of time, and
// what a click on an ad does.
//
// The configuration is loaded at start-up and again for every new token (it follows the account:
// app/ connects it with UserStore::followAccount). Each load has its own generation; an answer of a
// load that a newer one has replaced is dropped, so an older account's ads never come back. A
// refusal or an unreadable answer leaves that configuration as it was.
//
// Start-up waits for the first load only until the start-up deadline; the load then finishes in the
// background and the observables follow when the answers arrive.
class AdConfigService : public QObject, public Lifecycle, public Registered<AdConfigService>, public AccountData {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct Options {
        // How long start-up waits for the first load (a build setting: VESNOR_AD_STARTUP_DEADLINE_MS).
        std::chrono::milliseconds startupDeadline{3000};
    };
    struct Platform {
        std::shared_ptr<UrlOpener> urlOpener;
        std::shared_ptr<AdPictureCache> pictures;
    };

    // No default argument: Qt 6.4 would otherwise build QML's singleton with it instead of create().
    AdConfigService(Options options, Platform platform, QObject* parent);
    ~AdConfigService() override;
    static AdConfigService* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // Start-up: starts the first load and waits for it, at most until the start-up deadline.
    QCoro::Task<> init();
    // Loads the four configurations again (a new token). Completes when this load has finished.
    QCoro::Task<> reloadConfig();
    // Whether a load has finished since start (whatever its answers were), and a wait for that,
    // bounded: true when it came in time. The start-up pop-ups use it.
    [[nodiscard]] bool hasLoaded() const { return m_loaded; }
    QCoro::Task<bool> waitUntilLoaded(std::chrono::milliseconds timeout);

    // The configurations.
    [[nodiscard]] const QList<ActivityAd>& activityAds() const { return m_activityAds; }
    [[nodiscard]] const PlayAdConfig& playAds() const { return m_playAds; }
    [[nodiscard]] const ADInfo& adInfo() const { return m_adInfo; }
    [[nodiscard]] const QList<VideoSideData>& videoSideData() const { return m_videoSideData; }

    // The banner's picture, only when parseHttpUrl accepts it; "" means no banner.
    Q_PROPERTY(QString bannerPicture READ bannerPicture NOTIFY adInfoChanged)
    [[nodiscard]] QString bannerPicture() const;
    // The pictures of the first two side ads, in order ("" for one whose picture is refused).
    Q_PROPERTY(QStringList sidePictures READ sidePictures NOTIFY videoSideDataChanged)
    [[nodiscard]] QStringList sidePictures() const;
    // Clicks on them from the views: open the page when parseHttpUrl accepts it.
    Q_INVOKABLE void clickBanner();
    Q_INVOKABLE void clickSideAd(int index);

    // Show counts: account id -> (ad id -> count).
    using ShowCounts = std::map<QString, std::map<qint64, qint64>>;
    [[nodiscard]] const ShowCounts& adShowCounts() const { return m_showCounts; }
    // The account whose counts apply (the session's user id; "" while there is none).
    void setAccountId(const QString& accountId);
    // Yes for ad id 0 or no cap; otherwise the current account's count must be below the cap.
    [[nodiscard]] bool shouldShowAd(qint64 adId, std::optional<qint64> showNum) const;
    [[nodiscard]] qint64 getAdShowCount(const QString& accountId, qint64 adId) const;
    // Counts one more show for the current account and stores the counts; nothing for ad id 0 or
    // without an account.
    void recordAdShown(qint64 adId);
    // The stored form of the counts ("ad_show_counts"): {"<account>": {"<ad id>": count}}. Reading
    // skips an entry whose key or count does not read as an integer, or whose count is negative, and
    // an account whose value is not an object; text that is not a JSON object throws DecodeError.
    [[nodiscard]] static ShowCounts readShowCounts(const QString& text);
    [[nodiscard]] static QString writeShowCounts(const ShowCounts& counts);
    // The analytics event of an ad being shown (adShown), with the jump's code and the location.
    void trackAdShow(qint64 adId, JumpType jumpType, const QString& location);

    // The ad engines (made on the first load, kept until close). Kinds without their own engine
    // (none, popup) get the pre-roll one.
    VideoEngine* getAdPlayer(PlayAdType type);
    [[nodiscard]] bool isPlayAdVodUrlPreloaded(PlayAdType type, const QString& url) const;
    // The player opened this clip in the kind's engine itself: what the engine holds stays known.
    void notePlayAdVodUrlOpened(PlayAdType type, const QString& url);
    // The next ad of a kind by turn and show cap; the pick becomes the kind's last index.
    std::optional<PlayAd> pickNextAd(PlayAdType type);
    // The last ad engine that finished (completed or failed); a fresh event each time.
    [[nodiscard]] const std::optional<AdPlaybackEvent>& adPlaybackEvent() const { return m_playbackEvent; }

    // Fetching ahead; none of these ever fail.
    QCoro::Task<> preloadPlayAdVideos();
    QCoro::Task<> preloadNextPlayAdImage(PlayAdType type);
    QCoro::Task<> preloadNextVideoAd(PlayAdType type);
    QCoro::Task<> preloadPopupAdImages();

    // What a click does. A web page is opened only when parseHttpUrl accepts its address; in-app
    // targets are asked for with the signals below.
    void onClickPlayAd(const PlayAd& ad, PlayAdType type);
    void onClickActivityAd(const ActivityAd& ad);
    void onClickAdBarsPlayAdInfo(const ADInfo& info);
    void onClickVideoSideAd(const VideoSideData& data);
    // "免广告" on an ad: the invite page.
    void requestInvitePage() { Q_EMIT inviteRequested(); }

    QCoro::Task<> syncAccount() override; // reloadConfig()
    QCoro::Task<> clearAccount() override; // nothing: the next token's load replaces the ads
    void onClose() override;               // disposes the ad engines

Q_SIGNALS:
    void activityAdsChanged();
    void playAdsChanged();
    void adInfoChanged();
    void videoSideDataChanged();
    void adShowCountsChanged();
    void adPlaybackEventChanged();
    void loaded(); // a load has finished
    // Analytics: ad id as text, the jump's code as text, the location text.
    void adShown(const QString& adId, const QString& jumpCode, const QString& location);
    void adClicked(const QString& adId, const QString& jumpCode, const QString& location);
    // In-app targets of a click (app/ connects them to the root page's navigation).
    void videoPlayerRequested(const QString& id, const QString& name, const QString& entrance);
    void historyRequested();
    void inviteRequested();
    void aboutRequested();

private:
    QCoro::Task<> _fetchAndLoadConfig();
    QCoro::Task<> _fetchActivityAds(quint64 generation);
    QCoro::Task<> _fetchPlayAds(quint64 generation);
    QCoro::Task<> _fetchAdInfo(quint64 generation);
    QCoro::Task<> _fetchVideoSideData(quint64 generation);
    [[nodiscard]] bool _isCurrent(quint64 generation) const { return generation == m_generation; }
    void _loadAdShowCounts();
    QCoro::Task<> _persistShowCounts(ShowCounts counts);
    void _initAdPlayersIfNeeded();
    void _initAdPlayer(PlayAdType type);
    void _publishPlaybackEvent(PlayAdType type);
    [[nodiscard]] const QList<PlayAd>& _playAdsListForType(PlayAdType type) const;
    QCoro::Task<> _preloadPlayAdVideosOncePlaybackIsUp();
    QCoro::Task<> _preloadInitialVideoForType(PlayAdType type);
    QCoro::Task<> _openVideoInPlayerForPreload(PlayAdType type, QString url);
    QCoro::Task<> _fetchPicture(QString address);
    // Opens a web page of an ad when parseHttpUrl accepts it and the opener can open it.
    void _openWebPage(const std::optional<QString>& address);

    Options m_options;
    Platform m_platform;
    QList<ActivityAd> m_activityAds;
    PlayAdConfig m_playAds;
    ADInfo m_adInfo;
    QList<VideoSideData> m_videoSideData;
    ShowCounts m_showCounts;
    QString m_accountId;
    std::optional<AdPlaybackEvent> m_playbackEvent;
    bool m_loaded = false;
    quint64 m_generation = 0; // one per load: answers of a replaced load are dropped

    struct Engines;
    std::unique_ptr<Engines> m_engines; // per kind: engine, clip opened ahead, last picked index
};

} // namespace vesnor
