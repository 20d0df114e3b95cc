#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "i18n/context_free_translator.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

// The language the client speaks: Simplified Chinese (zh_CN, the default) or Traditional Chinese
// (zh_TW). Holds the choice, keeps it across restarts and re-translates every visible text when it
// changes.
class LocalizationService : public QObject, public Lifecycle, public Registered<LocalizationService> {
    Q_OBJECT
    QML_NAMED_ELEMENT(Localization)
    QML_SINGLETON

public:
    enum class LanguageType { zh, tw };
    Q_ENUM(LanguageType)

    // No default argument: Qt 6.4 would otherwise build QML's singleton with this constructor
    // instead of asking create() for the registered instance.
    explicit LocalizationService(QObject* parent);
    ~LocalizationService() override;

    // QML's Localization is the registered service; QML never owns it.
    static LocalizationService* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // Restores the stored choice and installs the translator on the application.
    QCoro::Task<> init();
    void initLocale();

    Q_PROPERTY(LanguageType language READ language NOTIFY languageChanged)
    [[nodiscard]] LanguageType language() const { return m_language; }

    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)
    [[nodiscard]] QString locale() const { return m_locale; }

    Q_PROPERTY(QStringList supportedLocales READ supportedLocales CONSTANT)
    [[nodiscard]] QStringList supportedLocales() const;

    // Switches every visible text to locale at once and stores the choice; the task ends when the
    // choice is on disk. An unsupported locale changes nothing.
    QCoro::Task<> updateLocale(const QString& locale);

    // The engine whose bindings are re-evaluated on a switch (the application's one engine).
    void setEngine(QQmlEngine* engine);

    // "@name" placeholders of a translated text filled from QML, for example
    // Localization.format(qsTr("@num 天前上新"), {num: 8}).
    Q_INVOKABLE QString format(const QString& text, const QVariantMap& params) const;

    void onClose() override;

    [[nodiscard]] static std::optional<QString> _parseStoredLocale(const QString& text);
    [[nodiscard]] static QString localeOf(LanguageType type);
    [[nodiscard]] static LanguageType languageOf(const QString& locale);

Q_SIGNALS:
    void languageChanged();
    // Emitted after the texts were switched, so C++ code that caches translated texts can rebuild.
    void localeChanged();

private:
    void applyLocale(const QString& locale);
    void installTranslator();

    ContextFreeTranslator m_translator;
    QPointer<QQmlEngine> m_engine;
    QString m_locale;
    LanguageType m_language = LanguageType::zh;
    bool m_translatorInstalled = false;
};

} // namespace vesnor
