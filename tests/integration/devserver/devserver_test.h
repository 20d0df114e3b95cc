#pragma once

#include "loopback_client.h"

#include "devserver/catalogue.h"
#include "devserver/dev_server.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace vesnor::test {

// The local backend checked on its own over real loopback sockets, and the client's request executor
// running against it.
class TestDevServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    // catalogue answers (test_devserver_catalogue.cpp)
    void sideBarChannels();
    void categoryPages_data();
    void categoryPages();
    void moreListsPage();
    void discoverAndRanks();
    void searchFilters_data();
    void searchFilters();
    void shortDramaLists();
    void configAnswers();
    void catalogueIsDeterministic();

    // player and account (test_devserver_account.cpp)
    void playerRecords();
    void skipPointTimeSources();
    void deviceSignInAndProfile();
    void userConfigRoundTrip();
    void historyKeepsOneRecordPerTitle();
    void commentsAdd();
    void favouritesByKindForPhoneUsers();
    void stateSurvivesRestart();

    // input checks, hooks and transport (test_devserver_hooks.cpp)
    void badInputGetsErrorEnvelope_data();
    void badInputGetsErrorEnvelope();
    void requestLogRecordsHeadersAndBodies();
    void faultsPerPath_data();
    void faultsPerPath();
    void faultOnlyForOneHost();
    void faultOnlyForMatchingBodies();
    void adminHooksNeedTheKeyAndALoopbackHost_data();
    void adminHooksNeedTheKeyAndALoopbackHost();
    void statusAndGeolocation();
    void tlsTrustsOnlyTheLocalCa();
    void mediaAndPictures();
    void backendsSharingAMediaFolderMakeEachClipOnce();

    // the client's request executor against the backend (test_devserver_client.cpp)
    void clientEnvelopes_data();
    void clientEnvelopes();
    void clientSendsIdentityHeaders();
    void clientFailsOverFromAFailingDomain_data();
    void clientFailsOverFromAFailingDomain();

private:
    Answer api(const QString& path, const QJsonObject& body = {}, const QByteArray& token = {});
    [[nodiscard]] QUrl apiUrl(const QString& path, const QString& host = QStringLiteral("127.0.0.1")) const;
    [[nodiscard]] QUrl httpUrl(const QString& path) const;
    QByteArray guestToken(const QString& deviceId);
    // Points the client at this server through the given hosts and signs it in with token.
    void useClient(const QStringList& hosts, const QByteArray& token = {});
    const devserver::Title* findTitle(const std::function<bool(const devserver::Title&)>& pred) const;

    QTemporaryDir m_dir;
    std::unique_ptr<devserver::DevServer> m_server;
    std::unique_ptr<LoopbackClient> m_client;
};

} // namespace vesnor::test
