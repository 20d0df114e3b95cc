/*
 * Turns one locale choice into translated text across the application. Start-up reads the choice
 * from storage and a switch takes it from the caller; both install the translator and then go
 * through applyLocale, which updates the locale, the translator and the language before it
 * retranslates QML and emits the signals. A switch is saved after it has taken effect, so a
 * missing or failing store costs the persistence, not the switch.
 */
#include "services/localization_service.h"

#include "i18n/tr.h"
#include "i18n/translation_service.h"
#include "storage/storage_service.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QQmlEngine>

namespace vesnor {

Q_LOGGING_CATEGORY(lcLocalization, "vesnor.localization")

LocalizationService::LocalizationService(QObject* parent)
    : QObject(parent)
    , m_locale(TranslationService::zhCN) {}

LocalizationService::~LocalizationService() = default;

LocalizationService* LocalizationService::create(QQmlEngine* /*qmlEngine*/, QJSEngine* /*jsEngine*/) {
    auto* service = Registry::tryFind<LocalizationService>();
    if (!service) {
        qCWarning(lcLocalization) << "Localization used from QML before the service was registered";
        return nullptr;
    }
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

QCoro::Task<> LocalizationService::init() {
    initLocale();
    co_return;
}

void LocalizationService::initLocale() {
    QString stored;
    if (auto* storage = Registry::tryFind<StorageService>())
        stored = storage->getString(StorageKeys::locale);
    // A missing store leaves the text empty, which parses to nothing and so gives zh_CN, as does
    // an unsupported value.
    const QString locale = _parseStoredLocale(stored).value_or(TranslationService::zhCN);
    installTranslator();
    applyLocale(locale);
}

QStringList LocalizationService::supportedLocales() const {
    return TranslationService::supportsLocales();
}

std::optional<QString> LocalizationService::_parseStoredLocale(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QStringList parts = trimmed.split(QLatin1Char('_'));
    // Parts after the second are dropped, so zh_TW_x gives zh_TW. An unsupported pair such as
    // zh_XX also fails the search below, which compares the whole text with a bare language code,
    // and the result is empty.
    if (parts.size() >= 2 && !parts.at(0).isEmpty() && !parts.at(1).isEmpty()) {
        const QString locale = parts.at(0) + QLatin1Char('_') + parts.at(1);
        if (TranslationService::isSupported(locale))
            return locale;
    }
    // A bare language code picks the first locale of that language ("zh" is zh_CN).
    for (const QString& locale : TranslationService::supportsLocales()) {
        if (locale.section(QLatin1Char('_'), 0, 0) == trimmed)
            return locale;
    }
    return std::nullopt;
}

QString LocalizationService::localeOf(LanguageType type) {
    return type == LanguageType::tw ? TranslationService::zhTW : TranslationService::zhCN;
}

LocalizationService::LanguageType LocalizationService::languageOf(const QString& locale) {
    // Any locale other than zh_TW counts as zh, the counterpart of localeOf.
    return locale == TranslationService::zhTW ? LanguageType::tw : LanguageType::zh;
}

QCoro::Task<> LocalizationService::updateLocale(const QString& locale) {
    if (!TranslationService::isSupported(locale)) {
        qCWarning(lcLocalization) << "unsupported locale ignored:" << locale;
        co_return;
    }
    installTranslator();
    applyLocale(locale);
    auto* storage = Registry::tryFind<StorageService>();
    if (!storage) {
        qCWarning(lcLocalization) << "no preference store; the language choice lasts for this run only";
        co_return;
    }
    if (!co_await storage->setString(StorageKeys::locale, locale))
        qCWarning(lcLocalization) << "保存语言设置失败: " << locale;
}

void LocalizationService::setEngine(QQmlEngine* engine) {
    // Held in a QPointer: once the engine is destroyed, applyLocale skips the retranslation.
    m_engine = engine;
}

QString LocalizationService::format(const QString& text, const QVariantMap& params) const {
    return fillPlaceholders(text, params);
}

void LocalizationService::onClose() {
    if (m_translatorInstalled)
        QCoreApplication::removeTranslator(&m_translator);
    // Clearing the flag lets a later init or switch install the translator again.
    m_translatorInstalled = false;
}

void LocalizationService::installTranslator() {
    // Without an application object there is nothing to translate through yet; the next init or
    // switch tries again.
    if (m_translatorInstalled || !QCoreApplication::instance())
        return;
    // A failed install leaves the flag false, so the next call tries again.
    m_translatorInstalled = QCoreApplication::installTranslator(&m_translator);
}

void LocalizationService::applyLocale(const QString& locale) {
    // Compared before the assignments below overwrite the old values. The translator's name counts
    // too: m_locale starts as zh_CN, so a first applyLocale with zh_CN still refreshes the texts
    // if the translator holds another name.
    const bool localeChanging = locale != m_locale || m_translator.localeName() != locale;
    m_locale = locale;
    m_translator.setLocaleName(locale);
    const LanguageType language = languageOf(locale);
    const bool languageChanging = language != m_language;
    m_language = language;
    if (!localeChanging && !languageChanging)
        return;
    // Every qsTr() binding of the views is re-evaluated with the new table.
    if (m_engine)
        m_engine->retranslate();
    // Locale, language and translator are all updated by now, so a handler of either signal reads
    // the new values.
    if (languageChanging)
        Q_EMIT languageChanged();
    if (localeChanging)
        Q_EMIT localeChanged();
}

} // namespace vesnor
