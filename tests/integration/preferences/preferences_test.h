#pragma once

#include "backend_device.h"
#include "models/custom_video_config.h"
#include "models/user_config.h"
#include "test_support.h"

#include <QJsonObject>
#include <QObject>

namespace vesnor {

class UserStore;

// Readable values in QtTest's failure messages (found by argument-dependent lookup).
inline char* toString(const UserConfig& config) {
    return qstrdup(qPrintable(config.toString()));
}
inline char* toString(const CustomVideoConfig& config) {
    return qstrdup(qPrintable(config.toString()));
}

} // namespace vesnor

namespace vesnor::test {

// The playback preferences and the viewer's own skip points against the local backend over loopback,
// with the real store in a temporary profile. Each test starts signed in as a fresh device guest.
class TestPreferences : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // preferences (test_user_config.cpp)
    void readsFlags_data();
    void readsFlags();
    void writesFlagsAsTexts();
    void loadsStoredCopy_data();
    void loadsStoredCopy();
    void syncOverwritesLocal_data();
    void syncOverwritesLocal();
    void toggleStoresThenSends_data();
    void toggleStoresThenSends();
    void quickTogglesKeepEveryChange_data();
    void quickTogglesKeepEveryChange();
    void logoutClearsAndNewTokenResyncs();
    void enteringTheAppSyncsThePreferences();

    // custom skip points (test_custom_skip_points.cpp)
    void settingPointsKeepsTheOtherSide_data();
    void settingPointsKeepsTheOtherSide();
    void listKeepsTheHundredMostRecent();
    void mergesTheViewersPointsFromADetail_data();
    void mergesTheViewersPointsFromADetail();
    void serverKeepsThePointsPerAccount();
    void corruptStoredListIsKeptAside_data();
    void corruptStoredListIsKeptAside();

private:
    // Opens storage and configuration on the current profile and registers the preference stores
    // and services (their onInit runs).
    void openServices();
    // A new process on the same profile.
    void restart();
    // Registers the user session and connects it as start-up does: to the requests, with both
    // preference services following its account.
    UserStore* putSession();
    // Signs a fresh device up and keeps its guest token as the signed-in one.
    QString signInFreshDevice();
    [[nodiscard]] QString stored(const QString& key) const;
    void writeStored(const QString& key, const QString& value);
    [[nodiscard]] QList<devserver::RecordedRequest> calls(const QString& path) const;
    void addFault(const QString& path, devserver::Fault fault);
    // A title whose episodes have no skip points of their own and that allows custom ones.
    [[nodiscard]] QString titleWithoutPoints(qint64* vurlId = nullptr, int skip = 0) const;

    BackendDevice m_backend{{.devicePrefix = QStringLiteral("prefs-device")}};
    devserver::DevServer* m_server = nullptr; // the fixture's backend
};

} // namespace vesnor::test
