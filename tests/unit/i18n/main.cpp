#include <QGuiApplication>
#include <QTest>

int runTranslationTests(int argc, char** argv);
int runLocalizationTests(int argc, char** argv);
#ifdef VESNOR_WITH_PAGES
int runLanguagePageTests(int argc, char** argv);
#endif

int main(int argc, char** argv) {
    // The dialog test draws real windows; the software scene graph needs no GPU on a headless run.
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    int failed = 0;
    failed += runTranslationTests(argc, argv);
    failed += runLocalizationTests(argc, argv);
#ifdef VESNOR_WITH_PAGES
    failed += runLanguagePageTests(argc, argv);
#endif
    return failed;
}
