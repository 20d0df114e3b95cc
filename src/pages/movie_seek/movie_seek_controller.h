#pragma once

#include "clients/report_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/vod_type.h"
#include "stores/token_listener.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

// The account page's movie-request tab: the title asked for and, optionally, its catalogue type.
class MovieSeekController : public QObject,
                            public Lifecycle,
                            public Registered<MovieSeekController>,
                            protected TokenListener {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No default argument: QML must reach the registered instance through create().
    explicit MovieSeekController(QObject* parent);
    ~MovieSeekController() override;
    static MovieSeekController* create(QQmlEngine*, QJSEngine*);

    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString& title);

    // The types' names ("" for a type without one); empty hides the type selector.
    Q_PROPERTY(QStringList typeNames READ typeNames NOTIFY typesChanged)
    [[nodiscard]] QStringList typeNames() const;
    [[nodiscard]] const QList<VodType>& types() const { return m_types; }
    // Index into the types, -1 when none is chosen.
    Q_PROPERTY(int selectedType READ selectedType NOTIFY selectedTypeChanged)
    [[nodiscard]] int selectedType() const { return m_selectedType; }
    Q_PROPERTY(QString selectedTypeName READ selectedTypeName NOTIFY selectedTypeChanged)
    [[nodiscard]] QString selectedTypeName() const;
    Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY pickerOpenChanged)
    [[nodiscard]] bool pickerOpen() const { return m_pickerOpen; }
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    [[nodiscard]] bool submitting() const { return m_submitting; }

    // The tab's view is shown: the types are loaded when there are none yet.
    Q_INVOKABLE void open();
    QCoro::Task<> fetchTypes();
    Q_INVOKABLE void onSwitchType();
    Q_INVOKABLE void onSelectType(int index);
    Q_INVOKABLE void onSubmit();
    // An empty title is refused ("请输入片名"); anything else, spaces too, is sent as typed.
    QCoro::Task<> submit();
    // Clears the title and the chosen type (the account page does it each time the tab is chosen).
    Q_INVOKABLE void onReset();

    void onClose() override;
    void onInit() override;

Q_SIGNALS:
    void titleChanged();
    void typesChanged();
    void selectedTypeChanged();
    void pickerOpenChanged();
    void submittingChanged();

protected:
    void onTokenCleared() override { onReset(); }

private:
    void _setSubmitting(bool submitting);

    ReportClient m_client;
    QString m_title;
    QList<VodType> m_types;
    int m_selectedType = -1;
    bool m_pickerOpen = false;
    bool m_loadingTypes = false;
    bool m_submitting = false;
    bool m_closed = false;
};

} // namespace vesnor
