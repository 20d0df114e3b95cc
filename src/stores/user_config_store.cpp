/*
 * Keeps the playback preferences in memory and mirrors them in the preference store as compact
 * JSON. Loading runs from stored text through decode to setUserConfig, and saving encodes the
 * current value. Storage and decoding failures are logged here and not passed on to callers.
 * In-memory changes go through setUserConfig, which signals only real differences.
 */
#include "stores/user_config_store.h"

#include "core/errors.h"
#include "storage/storage_service.h"
#include "stores/unreadable_value.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QPointer>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcUserConfig, "vesnor.userconfig")

QString errorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// Throws DecodeError for malformed JSON and for valid JSON that is not an object, such as "[1]";
// loadConfig turns either into a log line and a kept copy.
UserConfig decode(const QString& text) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw DecodeError(parseError.errorString());
    if (!document.isObject())
        throw DecodeError(QStringLiteral("not a JSON object"));
    return UserConfig::fromJson(document.object());
}

} // namespace

UserConfigStore::UserConfigStore(QObject* parent)
    : QObject(parent) {}

UserConfigStore::~UserConfigStore() = default;

void UserConfigStore::onInit() {
    loadConfig();
}

void UserConfigStore::setUserConfig(const UserConfig& config) {
    if (config == m_userConfig)
        return;
    m_userConfig = config;
    Q_EMIT userConfigChanged();
}

void UserConfigStore::loadConfig() {
    // Declared outside the try so that the handler can tell a failed read, where it is still
    // empty, from a failed decode, where it holds the text to keep.
    QString text;
    try {
        text = StorageService::to()->getString(StorageKeys::userConfig);
        if (text.isEmpty())
            return;
        // Decoding finishes before anything is assigned, so a value that fails to decode leaves
        // the current config unchanged.
        setUserConfig(decode(text));
    } catch (const std::exception& e) {
        qCDebug(lcUserConfig).noquote() << QStringLiteral("加载用户配置失败: ") + errorText(e);
        // The next save would overwrite it; a hand-edited or damaged value stays recoverable.
        if (!text.isEmpty())
            keepUnreadable(StorageKeys::userConfig, text);
    }
}

QCoro::Task<> UserConfigStore::updateConfig(UserConfig config) {
    // The new value is live and signalled before the write; a failed save does not take it back.
    setUserConfig(config);
    co_await saveConfig();
}

QCoro::Task<> UserConfigStore::saveConfig() {
    try {
        // Encoded before the wait, so a change made during the write is not part of this save.
        const QString text = QString::fromUtf8(QJsonDocument(m_userConfig.toJson()).toJson(QJsonDocument::Compact));
        if (!co_await StorageService::to()->setString(StorageKeys::userConfig, text))
            qCDebug(lcUserConfig).noquote() << QStringLiteral("保存用户配置失败: the store did not take the write");
    } catch (const std::exception& e) {
        qCDebug(lcUserConfig).noquote() << QStringLiteral("保存用户配置失败: ") + errorText(e);
    }
}

QCoro::Task<> UserConfigStore::clearConfig() {
    QPointer<UserConfigStore> guard(this);
    try {
        if (!co_await StorageService::to()->remove(StorageKeys::userConfig))
            qCDebug(lcUserConfig).noquote() << QStringLiteral("清除用户配置失败: the store did not take the removal");
    } catch (const std::exception& e) {
        qCDebug(lcUserConfig).noquote() << QStringLiteral("清除用户配置失败: ") + errorText(e);
    }
    // Signed out shows the defaults even when the stored copy could not be removed.
    if (guard)
        setUserConfig(UserConfig::allOn());
}

} // namespace vesnor
