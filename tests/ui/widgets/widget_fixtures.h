#pragma once

#include "utils/scroll_load_more_mixin.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vesnor::test {

// A list controller whose backend is the test: each fetch is recorded, and respond(n) delivers
// n rows for the page asked. With `available` set, it answers by itself on the next turn (up to
// that many rows in all) and ends with the scroll check, like a scroll-loading controller.
class TestPagedList : public QObject, public ScrollLoadMoreMixin<int> {
    Q_OBJECT

public:
    explicit TestPagedList(QObject* parent = nullptr);

    Q_PROPERTY(vesnor::RefreshController* refreshController READ controller CONSTANT)
    [[nodiscard]] RefreshController* controller() const { return refreshController(); }

    Q_PROPERTY(QVariantList items READ itemList NOTIFY itemsChanged)
    [[nodiscard]] QVariantList itemList() const;

    Q_PROPERTY(int requests READ requests NOTIFY requestsChanged)
    [[nodiscard]] int requests() const { return m_requests; }

    Q_PROPERTY(int page READ currentPage NOTIFY requestsChanged)
    [[nodiscard]] int currentPage() const { return page(); }

    Q_PROPERTY(vesnor::ScrollPosition* scrollPosition READ position CONSTANT)
    [[nodiscard]] ScrollPosition* position() const { return scrollPosition(); }

    Q_PROPERTY(int available MEMBER m_available)

    Q_INVOKABLE void configure(int pageSize, bool isLoadMore) { initRefresh(RefreshSettings{pageSize, isLoadMore}); }
    Q_INVOKABLE void watchScrolling() { setupScrollLoadMore(); }
    Q_INVOKABLE void respond(int count);

Q_SIGNALS:
    void itemsChanged();
    void requestsChanged();

protected:
    QCoro::Task<> fetchData() override;

private:
    int m_requests = 0;
    int m_available = -1;
};

// Calls the C++ fronts (AlertUtils, Loading) as a controller or service would, and keeps the
// alert answers for the test to read.
class AlertProbe : public QObject {
    Q_OBJECT

public:
    // -1 while the question is open, then 0 (false) or 1 (true).
    Q_PROPERTY(int answer READ answer NOTIFY answerChanged)
    [[nodiscard]] int answer() const { return m_answer; }

    Q_PROPERTY(bool customClosed READ customClosed NOTIFY answerChanged)
    [[nodiscard]] bool customClosed() const { return m_customClosed; }

    Q_INVOKABLE void ask(const QString& cancel, const QString& confirm, const QString& message);
    Q_INVOKABLE void askCustom(const QString& message);
    // The static front a service would call.
    Q_INVOKABLE void toastFromService(const QString& text);

Q_SIGNALS:
    void answerChanged();

private:
    int m_answer = -1;
    bool m_customClosed = false;
};

// Opens the ad pop-up as the start-up sequence does and keeps how it ended.
class AdAlertProbe : public QObject {
    Q_OBJECT

public:
    // "" while open, then "closed", "pictureTapped", "adFree" or "notShown".
    Q_PROPERTY(QString action READ action NOTIFY actionChanged)
    [[nodiscard]] QString action() const { return m_action; }

    Q_INVOKABLE void show(const QString& picture, int countDownTime);

Q_SIGNALS:
    void actionChanged();

private:
    QString m_action;
};

// Where the tests find their fixtures.
class TestEnv : public QObject {
    Q_OBJECT

public:
    Q_PROPERTY(QString screenshotDir MEMBER screenshotDir CONSTANT)
    Q_PROPERTY(QUrl pictureUrl MEMBER pictureUrl CONSTANT)
    // How often the picture server was asked (the disk cache answers repeated loads).
    Q_INVOKABLE int pictureRequests() const;
    // Pictures the decoded-picture cache has decoded so far.
    Q_INVOKABLE int pictureDecodes() const;

    QString screenshotDir;
    QUrl pictureUrl;
    const int* requestCounter = nullptr;
};

} // namespace vesnor::test
