/*
 * Tests the localization service on a real store file: the locale it starts in, what a switch
 * changes and what a restart keeps. The tests build the store and the service themselves, because
 * some must write a value between the two steps. A locale travels from the store to the service at
 * start and back to the store through updateLocale. The effect is read through the ordinary lookup
 * functions, which shows that the translator follows the service.
 */
#include "i18n/tr.h"
#include "i18n/translation_service.h"
#include "services/localization_service.h"
#include "storage/storage_service.h"

#include "i18n_fixture.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace vesnor;
using namespace Qt::StringLiterals;
using LanguageType = LocalizationService::LanguageType;

class TestLocalization : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempProfile> m_profile;

    [[nodiscard]] QString storeFile() const { return m_profile->file(u"store.sqlite"_s); }

private Q_SLOTS:
    void init() { m_profile = std::make_unique<test::TempProfile>(); }
    // Clearing the registry also takes the translator out of the application, so the next test
    // begins with untranslated texts.
    void cleanup() {
        Registry::clear();
        m_profile.reset();
    }

    void startsInTheStoredLocale_data() {
        // "written" separates a missing key from a stored empty string; both lead to zh_CN. The
        // other rows fix how a value is read: outer blanks are dropped, "_" separates the parts
        // and a third part has no effect, so "zh_TW_x" starts in zh_TW. "zh-TW" is not split and
        // "_TW" has no language, so both end in zh_CN.
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("searchText");
        const QString cn = TranslationService::zhCN;
        const QString tw = TranslationService::zhTW;
        QTest::newRow("nothing stored") << false << QString() << cn << u"搜索"_s;
        QTest::newRow("zh_TW") << true << u"zh_TW"_s << tw << u"搜尋"_s;
        QTest::newRow("zh_CN") << true << u"zh_CN"_s << cn << u"搜索"_s;
        QTest::newRow("language only: first locale of it") << true << u"zh"_s << cn << u"搜索"_s;
        QTest::newRow("blanks around") << true << u"  zh_TW\n"_s << tw << u"搜尋"_s;
        QTest::newRow("extra part ignored") << true << u"zh_TW_x"_s << tw << u"搜尋"_s;
        QTest::newRow("unsupported") << true << u"en_US"_s << cn << u"搜索"_s;
        QTest::newRow("empty") << true << QString() << cn << u"搜索"_s;
        QTest::newRow("blank") << true << u"  "_s << cn << u"搜索"_s;
        QTest::newRow("empty country") << true << u"zh_"_s << cn << u"搜索"_s;
        QTest::newRow("empty language") << true << u"_TW"_s << cn << u"搜索"_s;
        QTest::newRow("country only") << true << u"TW"_s << cn << u"搜索"_s;
        QTest::newRow("other separator") << true << u"zh-TW"_s << cn << u"搜索"_s;
    }

    // The value must be stored before the service starts, as that is when it is read. The last
    // check passes "absent" as the default, so a key that was missing must still be missing after
    // the start, and an unusable value must still be there unchanged.
    void startsInTheStoredLocale() {
        QFETCH(bool, written);
        QFETCH(QString, stored);
        QFETCH(QString, locale);
        QFETCH(QString, searchText);
        auto* store = test::registerStore(storeFile());
        if (written)
            QVERIFY(test::await(store->setString(StorageKeys::locale, stored)));

        auto* service = test::startLocalization();
        QCOMPARE(service->locale(), locale);
        QCOMPARE(service->language(), LocalizationService::languageOf(locale));
        QCOMPARE(service->language(),
                 locale == TranslationService::zhTW ? LanguageType::tw : LanguageType::zh);
        QCOMPARE(vesnor::tr(u"搜索"_s), searchText);
        // Reading a value never rewrites it.
        QCOMPARE(store->getString(StorageKeys::locale, u"absent"_s), written ? stored : u"absent"_s);
    }

    void switchingTranslatesAtOnce() {
        test::registerStore(storeFile());
        auto* service = test::startLocalization();
        QCOMPARE(service->supportedLocales(), (QStringList{u"zh_CN"_s, u"zh_TW"_s}));
        // The spies are attached after the start, so they count the switches made below and
        // nothing emitted while starting.
        QSignalSpy languageSpy(service, &LocalizationService::languageChanged);
        QSignalSpy localeSpy(service, &LocalizationService::localeChanged);
        QCOMPARE(vesnor::tr(u"登录"_s), u"登录"_s);

        test::await(service->updateLocale(TranslationService::zhTW));
        QCOMPARE(service->locale(), TranslationService::zhTW);
        QCOMPARE(service->language(), LanguageType::tw);
        QCOMPARE(languageSpy.size(), 1);
        QCOMPARE(localeSpy.size(), 1);
        QCOMPARE(vesnor::tr(u"登录"_s), u"登錄"_s);
        QCOMPARE(QCoreApplication::translate("LanguagePage", "简繁转换"), u"簡繁轉換"_s);
        // The translation comes first and the number second: the key becomes "共@num個搜尋結果", then 12
        // takes the place of @num. Filled the other way round, the text would no longer match its
        // key.
        QCOMPARE(service->format(vesnor::tr(u"共@num个搜索结果"_s), {{u"num"_s, 12}}), u"共12個搜尋結果"_s);

        // Choosing the language already shown changes nothing on screen.
        test::await(service->updateLocale(TranslationService::zhTW));
        QCOMPARE(languageSpy.size(), 1);
        QCOMPARE(localeSpy.size(), 1);

        test::await(service->updateLocale(TranslationService::zhCN));
        QCOMPARE(service->language(), LanguageType::zh);
        // Two signals for three calls: zh to tw and tw to zh count, the repeated tw in between
        // does not.
        QCOMPARE(languageSpy.size(), 2);
        QCOMPARE(vesnor::tr(u"登录"_s), u"登录"_s);
    }

    // Moves to zh_TW first, because a fallback to the default zh_CN would go unnoticed from the
    // starting state. A bare "zh" is accepted as a stored value at start, but updateLocale wants a
    // complete supported locale and ignores it.
    void unsupportedLocaleChangesNothing() {
        auto* store = test::registerStore(storeFile());
        auto* service = test::startLocalization();
        test::await(service->updateLocale(TranslationService::zhTW));
        QSignalSpy localeSpy(service, &LocalizationService::localeChanged);

        test::await(service->updateLocale(u"en_US"_s));
        test::await(service->updateLocale(u"zh"_s));
        QCOMPARE(localeSpy.size(), 0);
        QCOMPARE(service->locale(), TranslationService::zhTW);
        QCOMPARE(store->getString(StorageKeys::locale), TranslationService::zhTW);
    }

    // The second store opens the same file after the first has gone, so the locale must come from
    // disk. The lookup between the two has to give the Simplified key again; otherwise a
    // translator left from the first run could make the last check pass.
    void theChoiceSurvivesARestart() {
        const QString file = storeFile();
        test::registerStore(file);
        test::await(test::startLocalization()->updateLocale(TranslationService::zhTW));
        Registry::clear(); // the process ends: the store is closed, the translator removed
        QCOMPARE(vesnor::tr(u"搜索"_s), u"搜索"_s);

        auto* store = test::registerStore(file);
        QCOMPARE(store->getString(StorageKeys::locale), u"zh_TW"_s);
        auto* service = test::startLocalization();
        QCOMPARE(service->language(), LanguageType::tw);
        QCOMPARE(vesnor::tr(u"意见反馈"_s), u"意見反饋"_s);
    }
};

// The result is 0 when the tests pass; main adds it to the results of the other runs.
int runLocalizationTests(int argc, char** argv) {
    TestLocalization tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "test_localization.moc"
