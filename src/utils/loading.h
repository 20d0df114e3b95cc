#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

// What the loading/toast overlay shows. The overlay view (LoadingOverlay.qml, placed by the shell
// above everything) only draws this state, so services can drive it without knowing any view.
class LoadingState : public QObject, public Lifecycle, public Registered<LoadingState> {
    Q_OBJECT
    QML_NAMED_ELEMENT(Loading)
    QML_SINGLETON

public:
    // Upper-case values: QML reaches enum values only by capitalised names.
    enum class Kind { None, Spinner, Toast, Success, Error };
    Q_ENUM(Kind)

    // How long a message stays before the overlay hides it by itself. The spinner stays until
    // dismissed.
    static constexpr std::chrono::milliseconds toastDuration{2000};
    static constexpr std::chrono::milliseconds messageDuration{2000};

    // No default constructor on purpose: Qt 6.4 prefers one over create() and would give QML a
    // second, unregistered instance.
    explicit LoadingState(QObject* parent);

    // The registered instance; registered on first use, so a service may show a toast before the
    // shell has built the overlay (it appears once the overlay exists).
    static LoadingState* instance();
    // QML's Loading is that same instance; QML never owns it.
    static LoadingState* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    Q_PROPERTY(Kind kind READ kind NOTIFY changed)
    [[nodiscard]] Kind kind() const { return m_kind; }

    Q_PROPERTY(QString text READ text NOTIFY changed)
    [[nodiscard]] QString text() const { return m_text; }

    Q_PROPERTY(bool visible READ isVisible NOTIFY changed)
    [[nodiscard]] bool isVisible() const { return m_kind != Kind::None; }

    // True: pointer and keys reach the page below while the overlay shows. False: a clear mask
    // swallows them.
    Q_PROPERTY(bool userInteractions READ userInteractions NOTIFY changed)
    [[nodiscard]] bool userInteractions() const { return m_userInteractions; }

    // Counts every show, so the view can replay its entrance when the same kind shows again.
    Q_PROPERTY(int serial READ serial NOTIFY changed)
    [[nodiscard]] int serial() const { return m_serial; }

    Q_PROPERTY(QColor textColor READ textColor NOTIFY styleChanged)
    [[nodiscard]] QColor textColor() const { return m_textColor; }

    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY styleChanged)
    [[nodiscard]] QColor backgroundColor() const { return m_backgroundColor; }

    Q_PROPERTY(int horizontalPadding READ horizontalPadding NOTIFY styleChanged)
    [[nodiscard]] int horizontalPadding() const { return m_horizontalPadding; }

    Q_PROPERTY(int verticalPadding READ verticalPadding NOTIFY styleChanged)
    [[nodiscard]] int verticalPadding() const { return m_verticalPadding; }

    Q_INVOKABLE void show();
    Q_INVOKABLE void success(const QString& text, bool userInteractions = true);
    // A missing (null or empty) text shows nothing and leaves what is shown as it is.
    Q_INVOKABLE void toast(const QString& text);
    Q_INVOKABLE void error(const QString& text);
    Q_INVOKABLE void reset();
    Q_INVOKABLE void dismiss();

    void onClose() override;

Q_SIGNALS:
    void changed();
    void styleChanged();

private:
    void present(Kind kind, const QString& text, bool userInteractions, std::chrono::milliseconds stay);

    QTimer m_hideTimer;
    Kind m_kind = Kind::None;
    QString m_text;
    bool m_userInteractions = true;
    int m_serial = 0;
    QColor m_textColor;
    QColor m_backgroundColor;
    int m_horizontalPadding = 0;
    int m_verticalPadding = 0;
};

// The front services and controllers call: Loading::toast(tr("...")). Texts arrive translated;
// backend messages are shown as they come.
class Loading {
public:
    static void show() { LoadingState::instance()->show(); }
    static void success(const QString& text, bool userInteractions = true) {
        LoadingState::instance()->success(text, userInteractions);
    }
    static void toast(const QString& text) { LoadingState::instance()->toast(text); }
    static void error(const QString& text) { LoadingState::instance()->error(text); }
    static void reset() { LoadingState::instance()->reset(); }
    static void dismiss() { LoadingState::instance()->dismiss(); }
};

} // namespace vesnor
