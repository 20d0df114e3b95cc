#include <QGuiApplication>
#include <QTest>

// The shared UI utilities' logic, one test class per area, run by one binary.
int runPagingTests(int argc, char** argv);
int runTimeTextTests(int argc, char** argv);
int runLoadingAlertTests(int argc, char** argv);
int runAdAlertTests(int argc, char** argv);
#ifdef VESNOR_TEST_WIDGET_SUPPORT
int runWidgetSupportTests(int argc, char** argv);
#endif

int main(int argc, char** argv) {
    // A GUI application: the window-size functions measure real (offscreen) windows.
    QGuiApplication app(argc, argv);
    int failed = 0;
    failed += runPagingTests(argc, argv);
    failed += runTimeTextTests(argc, argv);
    failed += runLoadingAlertTests(argc, argv);
    failed += runAdAlertTests(argc, argv);
#ifdef VESNOR_TEST_WIDGET_SUPPORT
    failed += runWidgetSupportTests(argc, argv);
#endif
    return failed;
}
