/*
 * Tests the language dialog, first through its controller alone and then with real clicks in a QML
 * window. A choice lands in the controller's selection and reaches the localization service and
 * the store on confirming; closing drops it. Each test runs on a new profile with a store and a
 * started localization service, both kept in the registry. The dialog test also checks that a view
 * already open follows the switch.
 */
#include "i18n/translation_service.h"
#include "language/language_controller.h"
#include "services/localization_service.h"
#include "storage/storage_service.h"

#include "i18n_fixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// These reference the plugins of statically linked QML modules, so that the linker keeps them and
// the imports in the host window below can be resolved.
Q_IMPORT_QML_PLUGIN(Vesnor_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vesnor_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vesnor_PagesPlugin)

using namespace vesnor;
using namespace Qt::StringLiterals;
using LanguageType = LocalizationService::LanguageType;

namespace {

// Searches depth first through childItems, the visual tree, which need not match the QObject
// parents that findChild follows. The first match wins; a null root or an unknown name gives
// nullptr, which the callers check with QVERIFY.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (auto* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Clicks the middle of the item, in scene coordinates: a 100 x 40 item is hit at its own (50, 20).
// A failed QVERIFY marks the test as failed but returns from this helper alone, so the calling
// test goes on to its next line.
void click(QQuickWindow* window, QQuickItem* item) {
    QVERIFY(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

} // namespace

class TestLanguagePage : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempProfile> m_profile;
    // Both pointers are borrowed from the registry and dangle once it is cleared; init sets them
    // again for the next test.
    StorageService* m_store = nullptr;
    LocalizationService* m_localization = nullptr;

    [[nodiscard]] QString storeFile() const { return m_profile->file(u"store.sqlite"_s); }

private Q_SLOTS:
    // The store comes before the localization service, which reads the saved locale from it while
    // starting.
    void init() {
        m_profile = std::make_unique<test::TempProfile>();
        m_store = test::registerStore(storeFile());
        m_localization = test::startLocalization();
    }

    // The store works on a file inside the profile, so the registry lets go of it while the
    // profile still exists.
    void cleanup() {
        Registry::clear();
        m_profile.reset();
    }

    // The controller's selection and the service's language are separate values: choosing tw moves
    // the first and leaves the second at zh.
    void closingDiscardsAChangedSelection() {
        auto* controller = Registry::put(std::make_unique<LanguageController>(nullptr));
        QCOMPARE(controller->selection(), LanguageType::zh);
        controller->updateLanguage(LanguageType::tw);
        QCOMPARE(controller->selection(), LanguageType::tw);
        QCOMPARE(m_localization->language(), LanguageType::zh);

        controller->resetSelection(); // what closing the dialog does
        QCOMPARE(controller->selection(), LanguageType::zh);
        QCOMPARE(m_localization->language(), LanguageType::zh);
        // Checks for an absent key, not for a value of zh_CN: on a new profile neither starting
        // nor choosing writes a locale.
        QVERIFY(!m_store->contains(StorageKeys::locale));

        // Reopening starts from the language in use, whatever changed it.
        test::await(m_localization->updateLocale(TranslationService::zhTW));
        // The service was switched behind the controller's back, so the reset has to take tw from
        // it and not return to the zh the controller began with.
        controller->resetSelection();
        QCOMPARE(controller->selection(), LanguageType::tw);
    }

    // Confirming asks for the dialog to close once and switches the service at once, while the
    // write may still be under way. The flush waits for that write before the store is taken down.
    void confirmingAppliesAndPersists() {
        auto* controller = Registry::put(std::make_unique<LanguageController>(nullptr));
        QSignalSpy closeSpy(controller, &LanguageController::closeRequested);
        controller->updateLanguage(LanguageType::tw);
        controller->onConfirm();
        QCOMPARE(closeSpy.size(), 1);
        QCOMPARE(m_localization->language(), LanguageType::tw); // at once, before the write ends
        test::await(m_store->flush());

        // Stands for a restart: a new store opens the same file, so the locale can only come from
        // what was written. m_store and m_localization must not be used from here on.
        Registry::clear();
        test::registerStore(storeFile());
        QCOMPARE(test::startLocalization()->locale(), TranslationService::zhTW);
    }

    void theDialogSwitchesTheLanguage() {
        // Start-up registers the dialog's controller before any view is built; QML only finds it.
        Registry::put(std::make_unique<LanguageController>(nullptr));
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s); // Qt 6.4 does not look there by itself
        m_localization->setEngine(&engine);
        QQmlComponent component(&engine);
        // The two host properties let the test read from C++ what QML sees: the language as a
        // number, and a translated text with its placeholder filled, where num 8 gives "8 天前上新".
        component.setData(R"(
import QtQuick
import Vesnor.Core
import Vesnor.Pages
Window {
    property int language: Localization.language
    property string daysAgo: Localization.format(qsTr("@num 天前上新"), {num: 8})
    width: 1000; height: 700; visible: true; color: "#FF121212"
    LanguagePage { objectName: "languagePage" }
}
)",
                          QUrl(u"qrc:/test/LanguageHost.qml"_s));
        std::unique_ptr<QObject> host(component.create());
        QVERIFY2(host, qPrintable(component.errorString()));
        auto* window = qobject_cast<QQuickWindow*>(host.get());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* page = window->findChild<QObject*>(u"languagePage"_s);
        QVERIFY(page);
        QVERIFY(QMetaObject::invokeMethod(page, "show"));
        QTRY_VERIFY(page->property("opened").toBool());

        auto* content = page->property("contentItem").value<QQuickItem*>();
        auto* title = findItem(content, u"languageTitle"_s);
        auto* zhRow = findItem(content, u"languageRow0"_s);
        auto* twRow = findItem(content, u"languageRow1"_s);
        QVERIFY(title && zhRow && twRow);
        QCOMPARE(title->property("text").toString(), u"简繁转换"_s);
        QCOMPARE(host->property("daysAgo").toString(), u"8 天前上新"_s);
        QCOMPARE(host->property("language").toInt(), int(LanguageType::zh));
        QVERIFY(zhRow->property("selected").toBool());
        // QQuickImage is a private class of Qt, so the images are picked by class name and their
        // status is read as a plain number.
        for (auto* image : content->findChildren<QQuickItem*>()) {
            if (image->inherits("QQuickImage"))
                QCOMPARE(image->property("status").toInt(), 1); // Image.Ready: the pictures are bundled
        }

        // A click beside the card neither closes the dialog nor changes the choice.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(page->property("opened").toBool());

        // First round: the row takes the choice, then the close button drops it, so both the
        // service and the controller must be back at zh.
        click(window, twRow);
        QVERIFY(twRow->property("selected").toBool());
        QVERIFY(!zhRow->property("selected").toBool());
        click(window, findItem(content, u"languageClose"_s));
        QTRY_VERIFY(!page->property("opened").toBool());
        QCOMPARE(m_localization->language(), LanguageType::zh);
        QCOMPARE(LanguageController::to()->selection(), LanguageType::zh);

        QVERIFY(QMetaObject::invokeMethod(page, "show"));
        QTRY_VERIFY(page->property("opened").toBool());
        // The same dialog object is shown again, so its rows must have followed the reset
        // selection and not the earlier click on tw.
        QVERIFY(zhRow->property("selected").toBool());
        click(window, twRow);
        click(window, findItem(content, u"languageConfirm"_s));
        QTRY_VERIFY(!page->property("opened").toBool());
        QCOMPARE(m_localization->language(), LanguageType::tw);
        // The open views were re-translated, not only new ones.
        QCOMPARE(title->property("text").toString(), u"簡繁轉換"_s);
        QCOMPARE(host->property("language").toInt(),
                 int(LanguageType::tw)); // QML sees the registered service
        test::await(m_store->flush());
        QCOMPARE(m_store->getString(StorageKeys::locale), u"zh_TW"_s);

        // The window and its items go while the engine that created them is still alive.
        host.reset();
    }
};

int runLanguagePageTests(int argc, char** argv) {
    TestLanguagePage tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "test_language_page.moc"
