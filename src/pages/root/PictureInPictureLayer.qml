import QtQuick
import Vesnor.Pages

// The layer the floating player moves in: the whole frame, holding nothing else. The source is the
// long-video player (PipSource.videoPlayer, 0) or the short-drama player (PipSource.shortPlayer, 1).
Item {
    PictureInPicture {
        controller: !RootController.pipMode ? null
                    : RootController.pipSource === 0 ? VideoPlayerController
                    : RootController.pipSource === 1 ? ShortPlayerController : null
    }
}
