#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "services/localization_service.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

// The language dialog's state: the language picked in the dialog, applied only on confirm.
class LanguageController : public QObject, public Lifecycle, public Registered<LanguageController> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using LanguageType = LocalizationService::LanguageType;

    // No default argument: Qt 6.4 would otherwise build QML's singleton with this constructor
    // instead of asking create() for the registered instance.
    explicit LanguageController(QObject* parent);

    // The dialog's controller is created and registered the first time the dialog is shown and then
    // kept, like every page controller.
    static LanguageController* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    Q_PROPERTY(vesnor::LocalizationService::LanguageType selection READ selection NOTIFY selectionChanged)
    [[nodiscard]] LanguageType selection() const { return m_selection; }

    // The rows of the dialog in display order: {type, label}. The labels name each language in its
    // own script and are never translated.
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)
    [[nodiscard]] QVariantList languages() const;

    Q_INVOKABLE void resetSelection();
    Q_INVOKABLE void updateLanguage(vesnor::LocalizationService::LanguageType type);
    // Applies the selection and asks the dialog to close.
    Q_INVOKABLE void onConfirm();

    // Whether the dialog is open; its view reports it, so pop-ups that come by themselves wait.
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    [[nodiscard]] bool isOpen() const { return m_open; }
    Q_INVOKABLE void setOpen(bool open);

Q_SIGNALS:
    void selectionChanged();
    void closeRequested();
    void isOpenChanged();

private:
    LanguageType m_selection = LanguageType::zh;
    bool m_open = false;
};

} // namespace vesnor
