import QtQuick
import Vesnor.Pages

// The same player, actions, information, episodes, comments and recommendations as the long videos.
VideoPlayerContent {
    objectName: "shortPlayerContent"
    controller: ShortPlayerController
}
