/*
 * Runs the feedback dialog's life: show() admits only a signed-in user, builds the new-feedback
 * controller and opens the dialog, and close() undoes this. The my-feedback controller is built
 * later, when its tab is first selected. Both controllers are children of the page and are held
 * through QPointer, while the file picker is shared with the new-feedback controller. State is
 * changed before the matching signal goes out, so handlers read the new values.
 */
#include "feedback_page.h"

#include "core/detach.h"
#include "pages/auth/auth_page.h"
#include "platform/open_file_dialog.h"
#include "stores/user_store.h"

#include <QJSEngine>

namespace vesnor {

FeedbackPage::FeedbackPage(std::shared_ptr<OpenFileDialog> picker) : m_picker(std::move(picker)) {}

FeedbackPage::~FeedbackPage() {
    _dropControllers();
}

FeedbackPage* FeedbackPage::instance() {
    if (auto* existing = Registry::tryFind<FeedbackPage>())
        return existing;
    return Registry::put(std::make_unique<FeedbackPage>(std::make_shared<DesktopOpenFileDialog>()));
}

FeedbackPage* FeedbackPage::create(QQmlEngine* /*qmlEngine*/, QJSEngine* /*jsEngine*/) {
    auto* page = instance();
    // The registry owns the page; without this the QML engine could take it for its own and delete
    // it.
    QJSEngine::setObjectOwnership(page, QJSEngine::CppOwnership);
    return page;
}

QObject* FeedbackPage::fileDialogObject() const {
    // The picker's interface need not be a QObject, so the cast finds out at run time and gives
    // null for one that isn't, or when there is no picker.
    auto* dialog = dynamic_cast<QObject*>(m_picker.get());
    if (dialog)
        QJSEngine::setObjectOwnership(dialog, QJSEngine::CppOwnership);
    return dialog;
}

bool FeedbackPage::show() {
    if (!UserStoreMixin::isUser()) {
        AuthPage::instance()->show();
        return false;
    }
    // Showing an open dialog again keeps its controllers, its tab and the input typed so far.
    if (m_open)
        return true;
    m_newFeedback = new NewFeedbackController(m_picker, this);
    QJSEngine::setObjectOwnership(m_newFeedback, QJSEngine::CppOwnership);
    detach(m_newFeedback->fetchTypes());
    if (m_currentTab != newFeedbackTab) {
        m_currentTab = newFeedbackTab;
        Q_EMIT currentTabChanged();
    }
    m_open = true;
    // Announced before isOpenChanged, so a view that reacts to the opening already finds the
    // controller.
    Q_EMIT controllersChanged();
    Q_EMIT isOpenChanged();
    return true;
}

void FeedbackPage::close() {
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT isOpenChanged();
    _dropControllers();
    Q_EMIT controllersChanged();
}

void FeedbackPage::onClose() {
    close();
}

// Besides the current tab, calls while closed and numbers that are not a Tab value are ignored.
// The last matters because QML passes a plain int.
void FeedbackPage::onSelectTab(int tab) {
    if (!m_open || tab == m_currentTab || (tab != newFeedbackTab && tab != myFeedbackTab))
        return;
    m_currentTab = tab;
    Q_EMIT currentTabChanged();
    if (tab == myFeedbackTab) {
        if (!m_myFeedback) {
            m_myFeedback = new MyFeedbackController(this);
            QJSEngine::setObjectOwnership(m_myFeedback, QJSEngine::CppOwnership);
            Q_EMIT controllersChanged();
        }
        detach(m_myFeedback->onRefresh());
    } else if (m_newFeedback && m_newFeedback->tags().isEmpty()) {
        detach(m_newFeedback->fetchTypes());
    }
}

void FeedbackPage::_dropControllers() {
    // Stopped now, deleted once the views that show them have let go.
    if (m_newFeedback) {
        m_newFeedback->close();
        m_newFeedback->deleteLater();
    }
    if (m_myFeedback) {
        m_myFeedback->close();
        m_myFeedback->deleteLater();
    }
    // Cleared at once, because deleteLater() leaves the objects alive until the event loop runs
    // and the getters would still return them.
    m_newFeedback = nullptr;
    m_myFeedback = nullptr;
}

} // namespace vesnor
