#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "pages/my_feedback/my_feedback_controller.h"
#include "pages/new_feedback/new_feedback_controller.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

class OpenFileDialog;

// The feedback dialog: its two tabs (new feedback, my feedback) and whether it is open. Opened from
// the tool bar's menu and the player page for a phone-bound user; a guest gets the phone sign-in
// dialog instead. Each opening makes its tabs' controllers afresh (unsent input goes with the
// dialog) and closing stops their awaited steps.
class FeedbackPage : public QObject, public Lifecycle, public Registered<FeedbackPage> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Tab { newFeedbackTab = 0, myFeedbackTab = 1 };

    // No default argument: Qt 6.4 would build QML's singleton with it instead of calling create().
    explicit FeedbackPage(std::shared_ptr<OpenFileDialog> picker);
    ~FeedbackPage() override;

    // The registered instance; registered on first use with the desktop's file dialog.
    static FeedbackPage* instance();
    static FeedbackPage* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    [[nodiscard]] bool isOpen() const { return m_open; }

    // A Tab value.
    Q_PROPERTY(int currentTab READ currentTab NOTIFY currentTabChanged)
    [[nodiscard]] int currentTab() const { return m_currentTab; }

    // The tabs' controllers of this opening; null while closed (my feedback: until its tab opens).
    Q_PROPERTY(NewFeedbackController* newFeedback READ newFeedback NOTIFY controllersChanged)
    [[nodiscard]] NewFeedbackController* newFeedback() const { return m_newFeedback; }
    Q_PROPERTY(MyFeedbackController* myFeedback READ myFeedback NOTIFY controllersChanged)
    [[nodiscard]] MyFeedbackController* myFeedback() const { return m_myFeedback; }

    // The desktop's file dialog when its view is hosted by QML; null otherwise.
    Q_PROPERTY(QObject* fileDialog READ fileDialogObject CONSTANT)
    [[nodiscard]] QObject* fileDialogObject() const;
    // Tests hand in their own dialog.
    void setFileDialog(std::shared_ptr<OpenFileDialog> picker) { m_picker = std::move(picker); }

    // A user gets the dialog on its new-feedback tab (true); a guest the sign-in dialog (false).
    Q_INVOKABLE bool show();
    Q_INVOKABLE void close();
    // The current tab is ignored; my feedback reloads its list, new feedback its categories when it
    // has none.
    Q_INVOKABLE void onSelectTab(int tab);

    void onClose() override;

Q_SIGNALS:
    void isOpenChanged();
    void currentTabChanged();
    void controllersChanged();

private:
    void _dropControllers();

    std::shared_ptr<OpenFileDialog> m_picker;
    QPointer<NewFeedbackController> m_newFeedback;
    QPointer<MyFeedbackController> m_myFeedback;
    bool m_open = false;
    int m_currentTab = newFeedbackTab;
};

} // namespace vesnor
