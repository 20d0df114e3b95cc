/*
 * Holds the pick of the language dialog between opening and confirming. resetSelection() copies
 * the current language from the LocalizationService, updateLanguage() overwrites the pick, and
 * onConfirm() hands it back to the service.
 */
#include "language/language_controller.h"

#include "core/detach.h"
#include "core/qml_singleton.h"

#include <QJSEngine>
#include <QVariantMap>

namespace vesnor {

LanguageController::LanguageController(QObject* parent)
    : QObject(parent) {
    resetSelection();
}

LanguageController* LanguageController::create(QQmlEngine*, QJSEngine*) {
    return registeredForQml<LanguageController>();
}

QVariantList LanguageController::languages() const {
    return {
        QVariantMap{{QStringLiteral("type"), static_cast<int>(LanguageType::zh)},
                    {QStringLiteral("label"), QStringLiteral("简体中文")}},
        QVariantMap{{QStringLiteral("type"), static_cast<int>(LanguageType::tw)},
                    {QStringLiteral("label"), QStringLiteral("繁体中文")}},
    };
}

void LanguageController::resetSelection() {
    const auto* localization = Registry::tryFind<LocalizationService>();
    // Falls back to zh without a service. Going through updateLanguage() means a signal is raised
    // only if the pick really changes.
    updateLanguage(localization ? localization->language() : LanguageType::zh);
}

void LanguageController::updateLanguage(LanguageType type) {
    if (m_selection == type)
        return;
    m_selection = type;
    Q_EMIT selectionChanged();
}

void LanguageController::setOpen(bool open) {
    if (m_open == open)
        return;
    m_open = open;
    Q_EMIT isOpenChanged();
}

void LanguageController::onConfirm() {
    // The switch itself is immediate; only storing the choice is awaited in the background.
    detach(LocalizationService::to()->updateLocale(LocalizationService::localeOf(m_selection)));
    // Sent without waiting for the choice to be stored. m_open is left alone here: it changes
    // through setOpen() when the view reports it.
    Q_EMIT closeRequested();
}

} // namespace vesnor
