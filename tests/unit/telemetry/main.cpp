/*
 * Runs three test suites in one process under a single QGuiApplication; the exit status is the sum
 * of their return values.
 */
#include "telemetry_fixture.h"

#include <QGuiApplication>

int runSensorEventTests(int argc, char** argv);
int runCrashReporterTests(int argc, char** argv);
int runAnalyticsAccountTests(int argc, char** argv);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    int failed = 0;
    failed += runSensorEventTests(argc, argv);
    failed += runCrashReporterTests(argc, argv);
    failed += runAnalyticsAccountTests(argc, argv);
    return failed;
}
