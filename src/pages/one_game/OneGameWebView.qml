import QtQuick
import QtWebEngine
import Vesnor.Core
import Vesnor.Pages

// The in-app web view of a web game, in the client's shared web-view environment. A page goes to
// web addresses only; what it asks beyond showing itself (permissions, downloads, protocol
// handlers, file system access) is refused, and a window it opens on a click goes to the system's
// browser. Hidden, the game is muted and frozen.
WebEngineView {
    id: view
    objectName: "oneGameWebView"

    url: OneGameController.url
    profile: environment
    backgroundColor: "#FF121212"
    audioMuted: !visible
    lifecycleState: visible ? WebEngineView.LifecycleState.Active : WebEngineView.LifecycleState.Frozen

    // An address of an unknown kind (an app's own link, mail, phone) is never handed to the system.
    settings.unknownUrlSchemePolicy: WebEngineSettings.DisallowUnknownUrlSchemes
    settings.localContentCanAccessFileUrls: false
    settings.localContentCanAccessRemoteUrls: false
    settings.javascriptCanAccessClipboard: false
    settings.javascriptCanPaste: false
    settings.webRTCPublicInterfacesOnly: true
    settings.pluginsEnabled: false

    onNavigationRequested: request => {
        if (!WebViewService.allowsNavigation(request.url, request.isMainFrame))
            request.action = WebEngineNavigationRequest.IgnoreRequest
    }
    onNewWindowRequested: request => OneGameController.openNewWindow(request.requestedUrl, request.userInitiated)
    onFeaturePermissionRequested: (securityOrigin, feature) => view.grantFeaturePermission(securityOrigin, feature, false)
    onRegisterProtocolHandlerRequested: request => request.reject()
    onFileSystemAccessRequested: request => request.reject()
    onQuotaRequested: request => request.reject()

    WebEngineProfile {
        id: environment
        // Without an environment of the client's own, nothing is kept on disk.
        storageName: WebViewService.storageName
        offTheRecord: WebViewService.storageName === ""
        persistentStoragePath: WebViewService.storagePath
        cachePath: WebViewService.cachePath
        onDownloadRequested: download => download.cancel()
    }
}
