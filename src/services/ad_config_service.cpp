/*
 * Loads the advertising configurations from the backend, decides which ad may be shown next and
 * gets its picture or clip ready ahead of time. A load runs four fetches side by side, then reads
 * the stored show counts, restarts the rotation, makes the engines and starts the preloads.
 * Picking and preloading both filter ads through the show counts of the current account, so the
 * counts have to be in place before either. Engine endings, clicks and shown ads leave the service
 * as signals, except web pages, which it opens itself. After onClose no engine is made again.
 */
#include "services/ad_config_service.h"

#include "clients/ad_client.h"
#include "core/detach.h"
#include "core/errors.h"
#include "platform/mpv_library.h"
#include "platform/url_opener.h"
#include "platform/video_engine.h"
#include "services/play_ad_rotation_logic.h"
#include "storage/storage_service.h"
#include "utils/parse_utils.h"

#include <QCoroSignal>
#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>

#include <exception>
#include <vector>

namespace vesnor {

Q_LOGGING_CATEGORY(lcAdConfig, "vesnor.ads")

namespace {

// The kinds with an engine of their own, in the order they are made and warmed.
constexpr PlayAdType kEngineKinds[] = {PlayAdType::preRoll, PlayAdType::resume, PlayAdType::times};

QString errorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// An integer key or count of the stored counts: a JSON integer as is, anything else through its text.
std::optional<qint64> storedInteger(const QJsonValue& value) {
    // JSON numbers arrive as doubles, so a number counts as whole when the cast changes nothing:
    // 3.0 gives 3, while 2.5 is cut to 2, differs and goes on to the text parse. A string such as
    // "12" goes straight to the text parse and gives 12.
    if (value.isDouble()) {
        const double number = value.toDouble();
        const auto whole = static_cast<qint64>(number);
        if (static_cast<double>(whole) == number)
            return whole;
    }
    bool ok = false;
    const qint64 parsed = ParseUtils::textForm(value).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

} // namespace

// Per kind: the engine, the clip last opened in it ahead of time and the index of the ad last picked.
struct AdConfigService::Engines {
    // The engines are children of the service; the QPointer turns null if one is deleted
    // elsewhere, so users of the map check the pointer as well as the entry.
    std::map<PlayAdType, QPointer<VideoEngine>> players;
    std::map<PlayAdType, QString> preloaded;
    // A position in the list of that kind. It means nothing once the list is replaced, so a load
    // clears the map, and a missing entry is read as -1.
    std::map<PlayAdType, qsizetype> lastIndex;
    // Set by onClose and not taken back; it keeps later calls from filling the maps again.
    bool closed = false;
};

AdConfigService::AdConfigService(Options options, Platform platform, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_platform(std::move(platform))
    , m_engines(std::make_unique<Engines>()) {}

// The engines are disposed here while the map still exists; QObject deletes them as children only
// after the members are gone. After onClose the map is empty and the loop does nothing.
AdConfigService::~AdConfigService() {
    for (auto& [type, engine] : m_engines->players) {
        if (engine)
            engine->dispose();
    }
}

// QML gets the instance from the registry instead of making one. C++ ownership keeps the QML
// engine from deleting an object that others still use.
AdConfigService* AdConfigService::create(QQmlEngine* /*qmlEngine*/, QJSEngine* /*jsEngine*/) {
    auto* service = Registry::tryFind<AdConfigService>();
    if (!service) {
        qCWarning(lcAdConfig) << "AdConfigService used from QML before the service was registered";
        return nullptr;
    }
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

// ---- loading -----------------------------------------------------------------------------------

QCoro::Task<> AdConfigService::init() {
    // The load goes on in the background when the deadline passes first; start-up does not wait
    // longer for ads than that.
    detach(_fetchAndLoadConfig());
    // The wait ends with the load or with the deadline, whichever comes first, and neither outcome
    // stops start-up.
    if (!co_await waitUntilLoaded(m_options.startupDeadline))
        qCInfo(lcAdConfig) << "start-up goes on without the ad configuration; it is still loading";
}

// Waits for the whole load without a deadline, where init gives up waiting after one.
QCoro::Task<> AdConfigService::reloadConfig() {
    co_await _fetchAndLoadConfig();
}

QCoro::Task<bool> AdConfigService::waitUntilLoaded(std::chrono::milliseconds timeout) {
    // Checked before waiting, because a load that has already finished has sent its signal and the
    // wait would run into the timeout for nothing.
    if (m_loaded)
        co_return true;
    // A zero or negative timeout makes this a plain question about the present state.
    if (timeout.count() <= 0)
        co_return false;
    const auto arrived = co_await qCoro(this, &AdConfigService::loaded, timeout);
    // The awaited signal gives an empty optional on timeout, so having a value means that the load
    // finished in time.
    co_return arrived.has_value();
}

QCoro::Task<> AdConfigService::_fetchAndLoadConfig() {
    // The service can be destroyed while a fetch is suspended. The guard is tested after the
    // awaits, before any member is touched.
    QPointer<AdConfigService> guard(this);
    // Every load takes a new number and hands it to its fetches. When a reload starts during load
    // 1 it becomes load 2, and the fetches of load 1 test their number before they store an
    // answer.
    const quint64 generation = ++m_generation;
    // Started together, in this order (the first requests of a start-up), and awaited together.
    std::vector<QCoro::Task<>> fetches;
    fetches.push_back(_fetchActivityAds(generation));
    fetches.push_back(_fetchPlayAds(generation));
    fetches.push_back(_fetchAdInfo(generation));
    fetches.push_back(_fetchVideoSideData(generation));
    // The fetches catch and log standard exceptions themselves, so a failed one leaves its
    // configuration as it was and the loop goes on to the next.
    for (auto& fetch : fetches)
        co_await std::move(fetch);
    if (!guard)
        co_return;
    if (_isCurrent(generation)) {
        // The order matters. The counts come first because the preloads below skip ads that have
        // used up their showings; the rotation is reset because its positions belong to the
        // previous lists; the engines have to exist before clips are opened in them.
        _loadAdShowCounts();
        m_engines->lastIndex.clear();
        _initAdPlayersIfNeeded();
        // Detached, so that the load counts as finished without waiting for pictures or clips.
        detach(preloadPopupAdImages());
        detach(_preloadPlayAdVideosOncePlaybackIsUp());
    }
    // Set whether or not the fetches brought anything: it says that a load has ended, not that
    // there are ads. It comes before the signal so that a handler calling waitUntilLoaded gets
    // true at once.
    m_loaded = true;
    Q_EMIT loaded();
}

QCoro::Task<> AdConfigService::_fetchActivityAds(quint64 generation) {
    QPointer<AdConfigService> guard(this);
    try {
        auto request = AdClient().activityInfo();
        std::optional<ActivityAdConfig> config = (co_await std::move(request)).take();
        // The guard is tested first, since the generation check reads a member. A missing answer
        // keeps the ads already held.
        if (!guard || !_isCurrent(generation) || !config)
            co_return;
        // Comparing first keeps a reload with the same content from making the views rebuild.
        if (m_activityAds != config->list) {
            m_activityAds = std::move(config->list);
            Q_EMIT activityAdsChanged();
        }
    } catch (const std::exception& e) {
        qCWarning(lcAdConfig).noquote() << QStringLiteral("首页活动广告解析失败: ") + errorText(e);
    }
}

QCoro::Task<> AdConfigService::_fetchPlayAds(quint64 generation) {
    QPointer<AdConfigService> guard(this);
    try {
        auto request = AdClient().playAdInfo();
        std::optional<PlayAdConfig> config = (co_await std::move(request)).take();
        if (!guard || !_isCurrent(generation) || !config)
            co_return;
        // The lists of all play ad kinds are replaced together, so a view never sees the new list
        // of one kind beside the old list of another.
        if (!(m_playAds == *config)) {
            m_playAds = std::move(*config);
            Q_EMIT playAdsChanged();
        }
    } catch (const std::exception& e) {
        qCWarning(lcAdConfig).noquote() << QStringLiteral("播放页广告解析失败: ") + errorText(e);
    }
}

QCoro::Task<> AdConfigService::_fetchAdInfo(quint64 generation) {
    QPointer<AdConfigService> guard(this);
    try {
        auto request = AdClient().barsPlayAdInfo();
        std::optional<std::optional<ADInfo>> answer = (co_await std::move(request)).take();
        // Either level of the nested optional can be empty, and both cases keep the current
        // banner.
        if (!guard || !_isCurrent(generation) || !answer || !*answer)
            co_return;
        if (!(m_adInfo == **answer)) {
            m_adInfo = std::move(**answer);
            Q_EMIT adInfoChanged();
        }
    } catch (const std::exception& e) {
        // A mistyped field leaves the banner as it was, like the other configurations.
        qCWarning(lcAdConfig).noquote() << QStringLiteral("播放页横幅广告解析失败: ") + errorText(e);
    }
}

QCoro::Task<> AdConfigService::_fetchVideoSideData(quint64 generation) {
    QPointer<AdConfigService> guard(this);
    try {
        auto request = AdClient().videoSideInfo();
        std::optional<std::optional<QList<VideoSideData>>> answer = (co_await std::move(request)).take();
        // Only an absent list keeps the old side ads. A list that is present but empty is a valid
        // answer and removes them.
        if (!guard || !_isCurrent(generation) || !answer || !*answer)
            co_return;
        if (m_videoSideData != **answer) {
            m_videoSideData = std::move(**answer);
            Q_EMIT videoSideDataChanged();
        }
    } catch (const std::exception& e) {
        qCWarning(lcAdConfig).noquote() << QStringLiteral("播放页侧边广告解析失败: ") + errorText(e);
    }
}

// ---- what the views read -----------------------------------------------------------------------

QString AdConfigService::bannerPicture() const {
    if (!m_adInfo.adPic)
        return {};
    // An address that the parser turns down becomes an empty string, the same as a banner without
    // a picture.
    return ParseUtils::parseHttpUrl(*m_adInfo.adPic).value_or(QString());
}

QStringList AdConfigService::sidePictures() const {
    QStringList pictures;
    // At most two entries are used, and an unusable picture still takes its place as an empty
    // string. With three entries of which the second has no picture the result is the first
    // address and "", so index 1 still means the second entry in clickSideAd.
    for (qsizetype i = 0; i < m_videoSideData.size() && i < 2; ++i) {
        const auto& picture = m_videoSideData.at(i).playAdUrl;
        pictures << (picture ? ParseUtils::parseHttpUrl(*picture).value_or(QString()) : QString());
    }
    return pictures;
}

void AdConfigService::clickBanner() {
    onClickAdBarsPlayAdInfo(m_adInfo);
}

void AdConfigService::clickSideAd(int index) {
    // The limit of two matches sidePictures: an index that has no picture slot is ignored even
    // when the data has more entries.
    if (index < 0 || index >= m_videoSideData.size() || index >= 2)
        return;
    onClickVideoSideAd(m_videoSideData.at(index));
}

// ---- show counts -------------------------------------------------------------------------------

AdConfigService::ShowCounts AdConfigService::readShowCounts(const QString& text) {
    // Text that is not a JSON object throws, while single bad entries inside it are skipped, so
    // one damaged count does not cost the others.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodeError(error.errorString());
    if (!document.isObject())
        throw DecodeError(QStringLiteral("the stored counts are not an object"));
    ShowCounts counts;
    const QJsonObject accounts = document.object();
    for (auto account = accounts.constBegin(); account != accounts.constEnd(); ++account) {
        if (!account.value().isObject())
            continue;
        // The account is entered even when none of its ads turn out readable.
        auto& inner = counts[account.key()];
        const QJsonObject ads = account.value().toObject();
        for (auto ad = ads.constBegin(); ad != ads.constEnd(); ++ad) {
            const std::optional<qint64> id = storedInteger(QJsonValue(ad.key()));
            const std::optional<qint64> count = storedInteger(ad.value());
            // A negative count is dropped like an unreadable one. From {"u1":{"7":3,"8":-1}} only
            // ad 7 with 3 showings is kept, and ad 8 counts as not shown yet.
            if (!id || !count || *count < 0)
                continue;
            inner[*id] = *count;
        }
    }
    return counts;
}

// The counterpart of readShowCounts. JSON keys are text, so the ad ids are written as decimal
// strings: account u1 with ad 7 shown 3 times becomes {"u1":{"7":3}}.
QString AdConfigService::writeShowCounts(const ShowCounts& counts) {
    QJsonObject accounts;
    for (const auto& [account, ads] : counts) {
        QJsonObject inner;
        for (const auto& [id, count] : ads)
            inner.insert(QString::number(id), count);
        accounts.insert(account, inner);
    }
    return QString::fromUtf8(QJsonDocument(accounts).toJson(QJsonDocument::Compact));
}

void AdConfigService::_loadAdShowCounts() {
    auto* storage = Registry::tryFind<StorageService>();
    if (!storage)
        return;
    const QString text = storage->getString(StorageKeys::adShowCounts);
    // Without a store or a stored text the counts in memory stay as they are.
    if (text.isEmpty())
        return;
    try {
        // Read into a local first, so a text that throws leaves the current counts untouched.
        ShowCounts counts = readShowCounts(text);
        if (counts != m_showCounts) {
            m_showCounts = std::move(counts);
            Q_EMIT adShowCountsChanged();
        }
    } catch (const std::exception& e) {
        qCWarning(lcAdConfig).noquote() << QStringLiteral("廣告展示次數載入失敗: ") + errorText(e);
    }
}

// The counts of all accounts are held together, so a change of account needs no reading;
// shouldShowAd and recordAdShown use the new id from their next call on.
void AdConfigService::setAccountId(const QString& accountId) {
    m_accountId = accountId;
}

bool AdConfigService::shouldShowAd(qint64 adId, std::optional<qint64> showNum) const {
    // An ad without an id cannot be counted, and one without a limit needs no counting, so both
    // may always be shown.
    if (adId == 0 || !showNum)
        return true;
    // Without an account nothing has been counted and the ad stands at 0. With a limit of 3 the ad
    // passes at 0, 1 and 2 showings and is refused at 3; a limit of 0 refuses it from the start.
    const qint64 shown = m_accountId.isEmpty() ? 0 : getAdShowCount(m_accountId, adId);
    return shown < *showNum;
}

qint64 AdConfigService::getAdShowCount(const QString& accountId, qint64 adId) const {
    const auto account = m_showCounts.find(accountId);
    if (account == m_showCounts.end())
        return 0;
    const auto ad = account->second.find(adId);
    return ad == account->second.end() ? 0 : ad->second;
}

void AdConfigService::recordAdShown(qint64 adId) {
    // Nothing is counted without an ad id or an account, the same cases in which shouldShowAd does
    // not look up a count.
    if (adId == 0 || m_accountId.isEmpty())
        return;
    // The whole map is copied, so the write running in the background has its own snapshot and
    // later showings do not change it midway. A first showing creates the missing entries at 0 and
    // raises them to 1.
    ShowCounts counts = m_showCounts;
    ++counts[m_accountId][adId];
    m_showCounts = counts;
    Q_EMIT adShowCountsChanged();
    detach(_persistShowCounts(std::move(counts)));
}

// Takes the counts by value, because the caller has returned by the time the write ends. A failed
// write is only logged; the count in memory goes on limiting the ad.
QCoro::Task<> AdConfigService::_persistShowCounts(ShowCounts counts) {
    auto* storage = Registry::tryFind<StorageService>();
    if (!storage) {
        qCWarning(lcAdConfig).noquote() << QStringLiteral("廣告展示次數寫入失敗: ") + QStringLiteral("no store");
        co_return;
    }
    auto writing = storage->setString(StorageKeys::adShowCounts, writeShowCounts(counts));
    if (!co_await std::move(writing))
        qCWarning(lcAdConfig).noquote() << QStringLiteral("廣告展示次數寫入失敗: ") +
                                               QStringLiteral("the store refused the write");
}

// Reports the showing to listeners and leaves the counts alone; those are raised by recordAdShown.
void AdConfigService::trackAdShow(qint64 adId, JumpType jumpType, const QString& location) {
    Q_EMIT adShown(QString::number(adId), QString::number(AdTypes::code(jumpType)), location);
}

// ---- engines -----------------------------------------------------------------------------------

void AdConfigService::_initAdPlayersIfNeeded() {
    // Makes the engines once, however often it is called, and not at all after closing, so callers
    // can use it without checking first.
    if (!m_engines->players.empty() || m_engines->closed)
        return;
    for (const PlayAdType type : kEngineKinds)
        _initAdPlayer(type);
}

void AdConfigService::_initAdPlayer(PlayAdType type) {
    auto* engine = new VideoEngine(VideoEngine::defaultOptions(), this);
    m_engines->players[type] = engine;
    // The signal also comes when the flag falls back to false, as the argument shows, and only
    // true marks an ending. The service is the context object, so the connection goes with it.
    connect(engine, &VideoEngine::completedChanged, this, [this, type](bool completed) {
        if (completed)
            _publishPlaybackEvent(type);
    });
    // A failing ad ends like a completed one.
    connect(engine, &VideoEngine::errorOccurred, this, [this, type](const QString&) { _publishPlaybackEvent(type); });
}

void AdConfigService::_publishPlaybackEvent(PlayAdType type) {
    // Signalled without comparing to the last event: two ads of the same kind ending one after the
    // other are two events with equal content.
    m_playbackEvent = AdPlaybackEvent{type};
    Q_EMIT adPlaybackEventChanged();
}

VideoEngine* AdConfigService::getAdPlayer(PlayAdType type) {
    // Engines are made on demand, so a caller may come before the first load has finished.
    _initAdPlayersIfNeeded();
    auto found = m_engines->players.find(type);
    // Kinds without an engine of their own, such as popup, share the one for preRoll. After
    // closing the map is empty and the result is null.
    if (found == m_engines->players.end())
        found = m_engines->players.find(PlayAdType::preRoll);
    return found == m_engines->players.end() ? nullptr : found->second.data();
}

// Compares with the address last recorded for the kind. It tells that the clip was handed to the
// engine, not that it opened.
bool AdConfigService::isPlayAdVodUrlPreloaded(PlayAdType type, const QString& url) const {
    const auto found = m_engines->preloaded.find(type);
    return found != m_engines->preloaded.end() && found->second == url;
}

// Lets a caller that opened a clip in the engine itself keep the record in step, so that a later
// preload of the same address is skipped. After closing the record stays empty.
void AdConfigService::notePlayAdVodUrlOpened(PlayAdType type, const QString& url) {
    if (!m_engines->closed)
        m_engines->preloaded[type] = url;
}

const QList<PlayAd>& AdConfigService::_playAdsListForType(PlayAdType type) const {
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call. Popup ads take this path too; their list is read directly in preloadPopupAdImages.
    static const QList<PlayAd> none;
    switch (type) {
    case PlayAdType::preRoll:
        return m_playAds.preRollAd;
    case PlayAdType::resume:
        return m_playAds.resumeAd;
    case PlayAdType::times:
        return m_playAds.timesAd;
    case PlayAdType::none:
    case PlayAdType::popup:
        break;
    }
    return none;
}

std::optional<PlayAd> AdConfigService::pickNextAd(PlayAdType type) {
    const auto last = m_engines->lastIndex.find(type);
    // -1 stands for no ad picked since the last load.
    const qsizetype lastIndex = last == m_engines->lastIndex.end() ? -1 : last->second;
    const auto eligible = [this](const PlayAd& ad) { return shouldShowAd(ad.id, ad.showNum); };
    auto picked = PlayAdRotationLogic::pickNextAd(eligible, lastIndex, _playAdsListForType(type));
    // With no eligible ad the stored position is left alone, so the rotation goes on from the same
    // place once an ad qualifies again.
    if (!picked)
        return std::nullopt;
    m_engines->lastIndex[type] = picked->index;
    return std::move(picked->ad);
}

// ---- fetching ahead ----------------------------------------------------------------------------

QCoro::Task<> AdConfigService::preloadPlayAdVideos() {
    _initAdPlayersIfNeeded();
    std::vector<QCoro::Task<>> preloads;
    // Each kind has its own engine, so the three preloads run side by side without opening clips
    // over one another.
    for (const PlayAdType type : kEngineKinds)
        preloads.push_back(_preloadInitialVideoForType(type));
    for (auto& preload : preloads)
        co_await std::move(preload);
}

QCoro::Task<> AdConfigService::_preloadPlayAdVideosOncePlaybackIsUp() {
    // Before the first frame the playback library is not loaded yet (start-up defers it): opening a
    // clip now would load it on the way to the first frame. The clips wait for it instead.
    if (MpvLibrary::deferred() && !MpvLibrary::isLoaded()) {
        // The wait can outlast the service, and the call after it uses members.
        QPointer<AdConfigService> guard(this);
        co_await qCoro(MpvLibrary::instance(), &MpvLibrary::loaded);
        if (!guard)
            co_return;
    }
    co_await preloadPlayAdVideos();
}

QCoro::Task<> AdConfigService::_preloadInitialVideoForType(PlayAdType type) {
    const auto eligible = [this](const PlayAd& ad) { return shouldShowAd(ad.id, ad.showNum); };
    const auto targets = PlayAdRotationLogic::resolveInitialPreloadTargets(_playAdsListForType(type), eligible);
    // Set up before the first await: fetching the picture may take longer than the service lives,
    // and opening the clip needs its engines.
    QPointer<AdConfigService> guard(this);
    if (targets.imageUrl)
        co_await _fetchPicture(*targets.imageUrl);
    if (guard && targets.videoUrl)
        co_await _openVideoInPlayerForPreload(type, *targets.videoUrl);
}

QCoro::Task<> AdConfigService::preloadNextPlayAdImage(PlayAdType type) {
    const auto last = m_engines->lastIndex.find(type);
    // The position is read but not moved, so looking ahead does not change which ad pickNextAd
    // returns.
    const qsizetype lastIndex = last == m_engines->lastIndex.end() ? -1 : last->second;
    const auto eligible = [this](const PlayAd& ad) { return shouldShowAd(ad.id, ad.showNum); };
    const auto url =
        PlayAdRotationLogic::nextImagePreloadUrlAfterLastIndex(eligible, lastIndex, _playAdsListForType(type));
    if (url)
        co_await _fetchPicture(*url);
}

QCoro::Task<> AdConfigService::preloadNextVideoAd(PlayAdType type) {
    const auto last = m_engines->lastIndex.find(type);
    const qsizetype lastIndex = last == m_engines->lastIndex.end() ? -1 : last->second;
    const auto eligible = [this](const PlayAd& ad) { return shouldShowAd(ad.id, ad.showNum); };
    const auto url =
        PlayAdRotationLogic::nextVideoPreloadUrlAfterLastIndex(eligible, lastIndex, _playAdsListForType(type));
    // Goes through the same checks as the first preload: a clip already recorded or an engine that
    // is playing leaves this without effect.
    if (url)
        co_await _openVideoInPlayerForPreload(type, *url);
}

QCoro::Task<> AdConfigService::preloadPopupAdImages() {
    QStringList addresses;
    for (const ActivityAd& ad : m_activityAds) {
        // Ads that share a picture cause one fetch, as an address already in the list is not added
        // again.
        if (ad.activityPic && !ad.activityPic->isEmpty() && !addresses.contains(*ad.activityPic))
            addresses << *ad.activityPic;
    }
    for (const PlayAd& ad : m_playAds.popupAd) {
        // Only image popups are fetched; the address of another media type is not a picture.
        if (ad.adMediaType == AdMediaType::image && ad.adUrl && !ad.adUrl->isEmpty() && !addresses.contains(*ad.adUrl))
            addresses << *ad.adUrl;
    }
    std::vector<QCoro::Task<>> fetches;
    for (const QString& address : std::as_const(addresses))
        fetches.push_back(_fetchPicture(address));
    for (auto& fetch : fetches)
        co_await std::move(fetch);
}

QCoro::Task<> AdConfigService::_openVideoInPlayerForPreload(PlayAdType type, QString url) {
    VideoEngine* engine = getAdPlayer(type);
    // A null engine means the service was closed. A clip already recorded for this kind is not
    // opened a second time.
    if (!engine || url.isEmpty() || isPlayAdVodUrlPreloaded(type, url))
        co_return;
    // Opening another clip in an engine that is showing its ad would cut that ad off.
    if (engine->playing())
        co_return;
    // Recorded before the open, so a clip that fails to open is not tried again.
    m_engines->preloaded[type] = url;
    QPointer<VideoEngine> alive(engine);
    try {
        co_await engine->open(url, false);
    } catch (const std::exception& e) {
        qCDebug(lcAdConfig).noquote() << "an ad clip could not be opened ahead of time:" << errorText(e);
    }
}

QCoro::Task<> AdConfigService::_fetchPicture(QString address) {
    const std::optional<QString> usable = ParseUtils::parseHttpUrl(address);
    // Needs both an address that the parser accepts and a picture cache from the platform; without
    // either the picture is simply not fetched early.
    if (!usable || !m_platform.pictures)
        co_return;
    // Hold the cache for the fetch: the service may go first at shutdown.
    std::shared_ptr<AdPictureCache> pictures = m_platform.pictures;
    try {
        co_await pictures->fetch(*usable);
    } catch (const std::exception& e) {
        qCDebug(lcAdConfig).noquote() << "an ad picture could not be fetched ahead of time:" << errorText(e);
    }
}

// ---- clicks ------------------------------------------------------------------------------------

void AdConfigService::_openWebPage(const std::optional<QString>& address) {
    // An ad without a page, or a platform without an opener, makes the click do nothing.
    if (!address || address->isEmpty() || !m_platform.urlOpener)
        return;
    const std::optional<QString> usable = ParseUtils::parseHttpUrl(*address);
    if (!usable) {
        qCDebug(lcAdConfig) << "an ad's web address was refused";
        return;
    }
    // Built from the parser's result and not from the ad's own text, so only an accepted address
    // reaches the system.
    const QUrl url(*usable);
    if (!m_platform.urlOpener->canOpen(url))
        return;
    // A refusal and an exception end alike in a warning, so a failed page does not disturb the
    // view that handled the click.
    try {
        if (!m_platform.urlOpener->open(url))
            qCWarning(lcAdConfig).noquote() << QStringLiteral("点击广告跳转网页失败: ") +
                                                   QStringLiteral("the system did not open the page");
    } catch (const std::exception& e) {
        qCWarning(lcAdConfig).noquote() << QStringLiteral("点击广告跳转网页失败: ") + errorText(e);
    }
}

void AdConfigService::onClickPlayAd(const PlayAd& ad, PlayAdType type) {
    // Sent before the jump is looked at, so a click is reported even when the ad leads nowhere.
    Q_EMIT adClicked(QString::number(ad.id), QString::number(AdTypes::code(ad.jumpType)), AdTypes::locationText(type));
    switch (ad.jumpType) {
    case JumpType::web:
        _openWebPage(ad.webUrl);
        break;
    case JumpType::vod:
        // An id of 0 means that no title is attached, and no player is asked for.
        if (ad.ztId != 0)
            Q_EMIT videoPlayerRequested(QString::number(ad.ztId), QString(), QStringLiteral("播放页弹窗广告"));
        break;
    case JumpType::history:
        Q_EMIT historyRequested();
        break;
    case JumpType::invite:
        Q_EMIT inviteRequested();
        break;
    case JumpType::about:
        Q_EMIT aboutRequested();
        break;
    case JumpType::none:
        break;
    }
}

void AdConfigService::onClickActivityAd(const ActivityAd& ad) {
    // Follows the same course as onClickPlayAd, with the title taken from vodId and its name
    // passed along when the ad has one.
    Q_EMIT adClicked(QString::number(ad.id), QString::number(AdTypes::code(ad.jumpType)),
                     AdTypes::activityLocationText());
    switch (ad.jumpType) {
    case JumpType::web:
        _openWebPage(ad.webUrl);
        break;
    case JumpType::vod:
        if (ad.vodId != 0)
            Q_EMIT videoPlayerRequested(QString::number(ad.vodId), ad.activityName.value_or(QString()),
                                        QStringLiteral("首页活动广告"));
        break;
    case JumpType::history:
        Q_EMIT historyRequested();
        break;
    case JumpType::invite:
        Q_EMIT inviteRequested();
        break;
    case JumpType::about:
        Q_EMIT aboutRequested();
        break;
    case JumpType::none:
        break;
    }
}

void AdConfigService::onClickAdBarsPlayAdInfo(const ADInfo& info) {
    _openWebPage(info.webUrl);
}

void AdConfigService::onClickVideoSideAd(const VideoSideData& data) {
    _openWebPage(data.playAdWeb);
}

// ---- account and lifecycle ---------------------------------------------------------------------

QCoro::Task<> AdConfigService::syncAccount() {
    // The preloads that end a load filter by the account id held at that moment, so setAccountId
    // has to come first for the new account's counts to apply.
    co_await reloadConfig();
}

QCoro::Task<> AdConfigService::clearAccount() {
    // Nothing has to be dropped, as the counts are kept per account and those of one do not limit
    // the ads of another.
    co_return;
}

void AdConfigService::onClose() {
    // Set before anything is torn down, so a call arriving from a disposed engine cannot make new
    // engines or record a clip.
    m_engines->closed = true;
    for (auto& [type, engine] : m_engines->players) {
        if (!engine)
            continue;
        engine->dispose();
        engine->deleteLater(); // a view may still hold it until its own teardown
    }
    // Emptying the map makes getAdPlayer answer null from here on and keeps the destructor from
    // disposing the engines a second time.
    m_engines->players.clear();
    m_engines->preloaded.clear();
}

} // namespace vesnor
