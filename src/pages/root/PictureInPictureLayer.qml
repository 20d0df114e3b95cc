import QtQuick
import Vesnor.Pages

// The layer the floating player moves in: the whole frame, holding nothing else. 0 is
// PipSource.videoPlayer; the short-drama player floats the same way once it exists.
Item {
    PictureInPicture {
        controller: RootController.pipMode && RootController.pipSource === 0 ? VideoPlayerController : null
    }
}
