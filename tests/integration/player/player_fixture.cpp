#include "player_fixture.h"

namespace vesnor::test {

QJsonArray threeResolutions(const QString& http, qint64 vurlId) {
    const QString base = http + QStringLiteral("/media/v/%1/").arg(vurlId);
    return {
        QJsonObject{{"id", 11}, {"resolution", "360P"}, {"name", "流畅"}, {"url", base + "360p/index.m3u8"}},
        QJsonObject{{"id", 12}, {"resolution", "720P"}, {"name", "高清"}, {"url", base + "720p/index.m3u8"}},
        QJsonObject{{"id", 13}, {"resolution", "AUTO"}, {"name", "自动"}, {"url", base + "master.m3u8"}}};
}

} // namespace vesnor::test

// Each part of the player has its own test class; one binary runs them all.
std::unique_ptr<QObject> makePlayerTests();
std::unique_ptr<QObject> makeResumeTests();
std::unique_ptr<QObject> makeMediaControlsTests();
std::unique_ptr<QObject> makePlayerAdsTests();
int resumeChildMain(); // the process the kill test kills

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("VESNOR_RESUME_CHILD"))
        return resumeChildMain();
    return vesnor::test::runTestClasses({makePlayerTests, makeResumeTests, makeMediaControlsTests, makePlayerAdsTests}, argc, argv);
}
