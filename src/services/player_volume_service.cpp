/*
 * Keeps one volume level and one mute flag, passes the resulting volume to the engines that follow
 * it, and writes both to the store after a short pause. A setter notes the volume heard before,
 * alters the fields and hands over to changed(), which restarts the save timer and signals only
 * when the volume heard differs. The constructor reads the stored pair back through decode(), and
 * closing writes a change still waiting.
 */
#include "services/player_volume_service.h"

#include "core/detach.h"
#include "platform/video_engine.h"
#include "storage/storage_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcPlayerVolume, "vesnor.services.volume")

namespace vesnor {

PlayerVolumeService::PlayerVolumeService(StorageService* storage, QObject* parent)
    : QObject(parent)
    , m_storage(storage) {
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &PlayerVolumeService::save);
    if (m_storage && m_storage->contains(StorageKeys::playerVolume)) {
        const Stored stored = decode(m_storage->getString(StorageKeys::playerVolume));
        m_level = stored.level;
        m_muted = stored.muted;
    }
}

PlayerVolumeService::~PlayerVolumeService() = default;

PlayerVolumeService::Stored PlayerVolumeService::decode(const QString& text) {
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    const QJsonValue level = object.value(QStringLiteral("level"));
    const QJsonValue muted = object.value(QStringLiteral("muted"));
    Stored stored;
    // Both fields must be valid or neither is used: a level of 50 without the muted flag gives the
    // default pair. Level 0 is refused because silence is kept in the flag, not in the level.
    if (!level.isDouble() || !muted.isBool() || !std::isfinite(level.toDouble()) || level.toDouble() <= 0 ||
        level.toDouble() > 100) {
        if (!text.isEmpty())
            qCDebug(lcPlayerVolume) << "读取音量失败: " << text.left(80);
        return stored;
    }
    stored.level = level.toDouble();
    stored.muted = muted.toBool();
    return stored;
}

QString PlayerVolumeService::encode(const Stored& value) {
    const QJsonObject object{{QStringLiteral("level"), value.level}, {QStringLiteral("muted"), value.muted}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void PlayerVolumeService::setVolume(double volume) {
    // NaN would pass through clamp unchanged, so it is turned away first.
    if (!std::isfinite(volume))
        return;
    volume = std::clamp(volume, 0.0, 100.0);
    const double before = this->volume();
    if (volume == 0) {
        m_muted = true;
    } else {
        m_level = volume;
        m_muted = false;
    }
    changed(before);
}

void PlayerVolumeService::setMuted(bool muted) {
    const double before = volume();
    m_muted = muted;
    changed(before);
}

void PlayerVolumeService::follow(VideoEngine& engine) {
    // An engine still waiting for its library is not woken for this (that would load the library
    // before the first frame): it takes the volume once it runs.
    VideoEngine* target = &engine;
    const auto apply = [this, target] {
        if (target->isStarted())
            target->setVolume(volume());
    };
    apply();
    // Qt drops both connections when either object is destroyed, so the captured pointers are not
    // used after that.
    connect(target, &VideoEngine::started, this, apply);
    connect(this, &PlayerVolumeService::volumeChanged, target, apply);
}

void PlayerVolumeService::changed(double before) {
    m_saveTimer.start();
    // qFuzzyCompare works relative to the values and is unfit for 0, hence the shift: 0 against 60
    // is compared as 1 against 61.
    if (!qFuzzyCompare(before + 1, volume() + 1))
        Q_EMIT volumeChanged(volume());
}

void PlayerVolumeService::save() {
    m_saveTimer.stop();
    if (!m_storage)
        return;
    detach(m_storage->setString(StorageKeys::playerVolume, encode(Stored{m_level, m_muted})));
}

void PlayerVolumeService::onClose() {
    if (m_saveTimer.isActive())
        save();
}

} // namespace vesnor
