#pragma once

#include "clients/search_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "core/row_list_model.h"
#include "models/search.h"
#include "platform/url_opener.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace vesnor {

class OverlayType : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enumeration")
public:
    enum Value { search = 0, menu = 1, history = 2, profile = 3 };
    Q_ENUM(Value)
};

class MenuSetting : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enumeration")
public:
    enum Value { language = 0, feedback = 1, about = 2 };
    Q_ENUM(Value)
};

// One hot word as the box's rotation, the search drop-down and the search page's panel show it.
struct HotWordRow {
    QString keyword;
    int rank = 0; // 1-based
    bool operator==(const HotWordRow&) const = default;
};

class HotWordModel : public RowListModel<HotWordRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the tool bar")
public:
    explicit HotWordModel(QObject* parent = nullptr);
};

// The strip across the top of the root frame: it stands in for the title bar (moving the window,
// the window buttons), carries the history buttons, the search box with its rotating hot words,
// the viewer's shortcuts, and owns the drop-downs and their delayed closing.
class ToolBarController : public QObject, public Lifecycle, public Registered<ToolBarController> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool searchShown READ searchShown NOTIFY overlaysChanged)
    Q_PROPERTY(bool menuShown READ menuShown NOTIFY overlaysChanged)
    Q_PROPERTY(bool profileShown READ profileShown NOTIFY overlaysChanged)
    Q_PROPERTY(bool isFullScreen READ isFullScreen NOTIFY isFullScreenChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool showInnerSearch READ showInnerSearch NOTIFY showInnerSearchChanged)
    Q_PROPERTY(HotWordModel* hotWords READ hotWords CONSTANT)
    Q_PROPERTY(int hotIndex READ hotIndex NOTIFY hotIndexChanged)
    // The word the rotation shows, and the box's hint while it is in use ("" without hot words).
    Q_PROPERTY(QString currentHotWord READ currentHotWord NOTIFY hotIndexChanged)
    Q_PROPERTY(bool rotationRunning READ rotationRunning NOTIFY rotationRunningChanged)
    Q_PROPERTY(QString directUrl READ directUrl NOTIFY directUrlChanged)
    Q_PROPERTY(bool isResizingWindow READ isResizingWindow NOTIFY isResizingWindowChanged)
    Q_PROPERTY(bool inviteOffered READ inviteOffered NOTIFY inviteOfferedChanged)

public:
    static constexpr int kCloseDelayMs = 300;
    static constexpr int kFocusCloseDelayMs = 200;
    static constexpr int kRotationMs = 5000;
    static constexpr int kResizeSettleMs = 220;
    static constexpr int kHotWordLimit = 10;

    // No default argument: QML must reach the registered instance through create().
    explicit ToolBarController(QObject* parent);
    ~ToolBarController() override;
    static ToolBarController* create(QQmlEngine*, QJSEngine*);

    [[nodiscard]] bool searchShown() const { return m_shown[OverlayType::search]; }
    [[nodiscard]] bool menuShown() const { return m_shown[OverlayType::menu]; }
    [[nodiscard]] bool profileShown() const { return m_shown[OverlayType::profile]; }
    [[nodiscard]] bool isOverlayShown(int type) const { return type >= 0 && type < 4 && m_shown[type]; }
    [[nodiscard]] bool isFullScreen() const;
    [[nodiscard]] QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    [[nodiscard]] bool showInnerSearch() const { return m_showInnerSearch; }
    [[nodiscard]] HotWordModel* hotWords() { return &m_hotWordRows; }
    [[nodiscard]] const QList<SearchHot>& hotWordList() const { return m_hotWords; }
    [[nodiscard]] int hotIndex() const { return m_hotIndex; }
    [[nodiscard]] QString currentHotWord() const;
    [[nodiscard]] bool rotationRunning() const { return m_rotationTimer.isActive(); }
    [[nodiscard]] QString directUrl() const { return m_directUrl; }
    [[nodiscard]] bool isResizingWindow() const { return m_isResizingWindow; }
    [[nodiscard]] bool inviteOffered() const { return m_inviteOffered; }
    // Whether the invitation's ad-free offer is on: the invite button shows only then.
    void setInviteOffered(bool offered);

    void setUrlOpener(std::shared_ptr<UrlOpener> opener) { m_urlOpener = std::move(opener); }

    // Searches the given word; without one the typed text, or the hot word shown when the box is empty.
    Q_INVOKABLE void onSearch(const QVariant& key = {});
    Q_INVOKABLE void onAppIcon();
    Q_INVOKABLE void onHistory();
    Q_INVOKABLE void onCollection();
    Q_INVOKABLE void onInvite();
    Q_INVOKABLE void onProfileIcon();
    Q_INVOKABLE void onDirectTap();
    // The profile card's sign-in row: signs a user out, asks a guest to sign in.
    Q_INVOKABLE void onLoginBind();
    Q_INVOKABLE void onMenuTap(int setting);
    Q_INVOKABLE void onMini();
    Q_INVOKABLE void onFullScreen();
    Q_INVOKABLE void onCloseApp();

    Q_INVOKABLE void showOverlay(int type);
    Q_INVOKABLE void hideOverlay(int type = -1);
    Q_INVOKABLE void hideOverlayWithDelay(int type);
    Q_INVOKABLE void cancelHideOverlay(int type);

    // The pointer on the menu and profile buttons and their drop-downs. (The views call these rather than
    // passing OverlayType values: the enumeration does not resolve from this module's QML on Qt 6.4.)
    Q_INVOKABLE void onMenuButtonHovered(bool hovered);
    Q_INVOKABLE void onMenuDropdownHovered(bool hovered);
    Q_INVOKABLE void onProfileButtonHovered(bool hovered);
    Q_INVOKABLE void onProfileCardHovered(bool hovered);
    Q_INVOKABLE void showMenu() { showOverlay(OverlayType::menu); }

    // The view reports the box's keyboard focus and every resizing step of the window.
    Q_INVOKABLE void onSearchFocusChanged(bool focused);
    Q_INVOKABLE void onWindowResized();
    Q_INVOKABLE void reloadHistoryData();

    // The start-up fetches; exposed so that their end can be awaited.
    QCoro::Task<> _fetchDirectUrl();
    QCoro::Task<> _fetchHotWords();

    void onInit() override;
    void onReady() override;
    void onClose() override;

Q_SIGNALS:
    void overlaysChanged();
    void isFullScreenChanged();
    void searchTextChanged();
    void showInnerSearchChanged();
    void hotIndexChanged();
    void rotationRunningChanged();
    void directUrlChanged();
    void isResizingWindowChanged();
    void inviteOfferedChanged();
    // The view takes keyboard focus away from the box (and from everything else).
    void unfocusRequested();
    // The view opens the language dialog (it owns the dialog instance).
    void languageDialogRequested();
    // Opened by the sign-in dialog, where it is connected.
    void signInRequested();
    // The exit question was confirmed: the view closes the window.
    void closeRequested();

private:
    QCoro::Task<> _confirmClose();
    void _setShowInnerSearch(bool show);
    void _setHotIndex(int index);
    void _setDirectUrl(const QString& url);
    void _setResizing(bool resizing);
    void _updateRotation();
    void _askSignIn();
    void _onButtonHovered(int type, bool hovered);
    void _onDropdownHovered(int type, bool hovered);

    std::array<bool, 4> m_shown{};
    std::array<bool, 4> m_pointerIn{}; // the pointer is in that drop-down
    std::array<QTimer*, 4> m_closeTimers{};
    QTimer m_rotationTimer;
    QTimer m_resizeTimer;
    QString m_searchText;
    bool m_showInnerSearch = true;
    QList<SearchHot> m_hotWords;
    HotWordModel m_hotWordRows;
    int m_hotIndex = 0;
    QString m_directUrl;
    bool m_isResizingWindow = false;
    bool m_inviteOffered = false;
    bool m_closed = false;
    SearchClient m_search;
    std::shared_ptr<UrlOpener> m_urlOpener;
};

} // namespace vesnor
