#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/update_info.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

class CrossPlatformUpdater;
class DialogWaiter;

// The update dialog: a newer release's version and notes, "立即更新" and (for an optional update)
// "取消". C++ asks and awaits; the root page's view draws it while it is open. One at a time: asking
// while it is open answers none at once.
class UpdateInfoAlert : public QObject, public Lifecycle, public Registered<UpdateInfoAlert> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No default argument: Qt 6.4 would build QML's singleton with it instead of calling create().
    explicit UpdateInfoAlert(QObject* parent);
    ~UpdateInfoAlert() override;
    static UpdateInfoAlert* create(QQmlEngine*, QJSEngine*);

    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    [[nodiscard]] bool isOpen() const { return m_waiter != nullptr; }

    Q_PROPERTY(QString versionName READ versionName NOTIFY infoChanged)
    [[nodiscard]] QString versionName() const { return m_info.versionName; }
    Q_PROPERTY(QString contents READ contents NOTIFY infoChanged)
    [[nodiscard]] QString contents() const { return m_info.contents; }
    // A mandatory update: no "取消", and a click outside does not close it.
    Q_PROPERTY(bool force READ force NOTIFY infoChanged)
    [[nodiscard]] bool force() const { return m_info.force; }

    // True: the viewer chose to update; false: cancelled; none: closed by a click outside (or
    // another dialog was already open).
    QCoro::Task<std::optional<bool>> show(UpdateInfo info);

    Q_INVOKABLE void accept();  // "立即更新"
    Q_INVOKABLE void cancel();  // "取消" (not offered for a mandatory update)
    Q_INVOKABLE void dismiss(); // a click outside; a mandatory update stays open

    void onClose() override; // an open dialog answers none

Q_SIGNALS:
    void isOpenChanged();
    void infoChanged();

private:
    void _answer(std::optional<bool> answer);

    UpdateInfo m_info;
    std::shared_ptr<DialogWaiter> m_waiter; // set while open
};

// The download dialog: the status text and a progress bar while the updater fetches, checks and
// opens the package, and one button that closes it. Closing while the download runs cancels it
// (its file is deleted); once closed nothing updates it any more.
class UpdateDownloadAlert : public QObject, public Lifecycle, public Registered<UpdateDownloadAlert> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit UpdateDownloadAlert(CrossPlatformUpdater& updater, QObject* parent = nullptr);
    ~UpdateDownloadAlert() override;
    static UpdateDownloadAlert* create(QQmlEngine*, QJSEngine*);

    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    [[nodiscard]] bool isOpen() const { return m_waiter != nullptr; }

    Q_PROPERTY(QString statusText READ statusText NOTIFY stateChanged)
    [[nodiscard]] QString statusText() const { return m_statusText; }
    // 0 to 1.
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
    [[nodiscard]] double progress() const { return m_progress; }
    // The package is being fetched or checked: the button cancels. Afterwards it only closes.
    Q_PROPERTY(bool working READ working NOTIFY stateChanged)
    [[nodiscard]] bool working() const { return m_working; }
    // The package was handed to the installer.
    Q_PROPERTY(bool succeeded READ succeeded NOTIFY stateChanged)
    [[nodiscard]] bool succeeded() const { return m_succeeded; }

    // Opens the dialog and starts the update; completes when the dialog closes. While it is open,
    // another show() completes at once.
    QCoro::Task<> show(UpdateInfo release);
    Q_INVOKABLE void close(); // the button: "取消" while working, "关闭" afterwards

    // "下载中... @p%" with p = the fraction in whole percent, at most 100.
    [[nodiscard]] static QString progressText(double fraction);

    void onClose() override;

Q_SIGNALS:
    void isOpenChanged();
    void stateChanged();

private:
    QCoro::Task<> _run(int generation, UpdateInfo release);
    void _setState(QString status, double progress, bool working, bool succeeded = false);

    QPointer<CrossPlatformUpdater> m_updater;
    std::shared_ptr<DialogWaiter> m_waiter; // set while open
    int m_generation = 0;
    QString m_statusText;
    double m_progress = 0;
    bool m_working = false;
    bool m_succeeded = false;
};

} // namespace vesnor
