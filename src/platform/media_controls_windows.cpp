// The desktop's media controls on Windows: the System Media Transport Controls of the client's
// window (the media flyout, the keyboard's media keys, the lock screen). Built only on Windows, with
// C++/WinRT from the Windows SDK.
#include "platform/media_controls.h"

#if defined(Q_OS_WIN)

#include <QMetaObject>
#include <QPointer>
#include <QWindow>

// windows.h before the interop header, which uses its types.
#include <windows.h>

#include <systemmediatransportcontrolsinterop.h>
#include <winrt/Windows.Foundation.h>
#include <winrt/Windows.Media.h>
#include <winrt/Windows.Storage.Streams.h>

#include <chrono>
#include <cmath>

namespace vesnor {

namespace {

using namespace winrt::Windows::Media;
using winrt::Windows::Foundation::TimeSpan;

// TimeSpan counts 100-nanosecond ticks, so 1.5 seconds becomes 15000000. NaN, infinite and
// negative values become 0; converting a non-finite double to the integer tick count would be
// undefined.
TimeSpan span(double seconds) {
    return std::chrono::duration_cast<TimeSpan>(
        std::chrono::duration<double>(std::isfinite(seconds) && seconds > 0 ? seconds : 0));
}

// m_smtc decides everything: it stays null when there is no window or Windows gives no controls,
// and the object then accepts calls and does nothing. Updates go out through publish() and
// publishJump(); presses come back as the base class's signals.
class WindowsMediaControls final : public MediaControls {
public:
    explicit WindowsMediaControls(QWindow* window) {
        try {
            winrt::init_apartment(winrt::apartment_type::single_threaded);
        } catch (...) {
            // The UI thread's apartment was already set up by Qt.
        }
        if (!window)
            return;
        try {
            auto interop = winrt::get_activation_factory<SystemMediaTransportControls,
                                                         ISystemMediaTransportControlsInterop>();
            SystemMediaTransportControls smtc{nullptr};
            // Desktop programs cannot ask for the controls of the current view, so they are
            // fetched per window through the interop interface. winId() creates the native window
            // if it does not exist yet.
            winrt::check_hresult(interop->GetForWindow(reinterpret_cast<HWND>(window->winId()),
                                                       winrt::guid_of<SystemMediaTransportControls>(),
                                                       winrt::put_abi(smtc)));
            m_smtc = smtc;
        } catch (...) {
            return; // no controls: the player's own keys still work
        }
        // These three stay on for the life of the object; next and previous follow canGoNext() and
        // canGoPrevious() in publish().
        m_smtc.IsPlayEnabled(true);
        m_smtc.IsPauseEnabled(true);
        m_smtc.IsStopEnabled(true);
        // Button presses arrive on a system thread: they are handed to the UI thread.
        QPointer<WindowsMediaControls> self(this);
        m_buttonToken = m_smtc.ButtonPressed([self](const auto&, const auto& args) {
            // Read here, on the system's thread, so that the queued lambda carries a plain value
            // and does not need the event arguments later.
            const auto button = args.Button();
            QMetaObject::invokeMethod(
                self.data(),
                [self, button] {
                    if (!self)
                        return;
                    switch (button) {
                    case SystemMediaTransportControlsButton::Play:
                        Q_EMIT self->playRequested();
                        break;
                    case SystemMediaTransportControlsButton::Pause:
                        Q_EMIT self->pauseRequested();
                        break;
                    case SystemMediaTransportControlsButton::Stop:
                        Q_EMIT self->stopRequested();
                        break;
                    case SystemMediaTransportControlsButton::Next:
                        Q_EMIT self->nextRequested();
                        break;
                    case SystemMediaTransportControlsButton::Previous:
                        Q_EMIT self->previousRequested();
                        break;
                    default:
                        break;
                    }
                },
                Qt::QueuedConnection);
        });
        // Raised when the user moves the position in the system's controls; the value is an
        // absolute position, converted from ticks to seconds, so 15000000 arrives as 1.5.
        m_positionToken = m_smtc.PlaybackPositionChangeRequested([self](const auto&, const auto& args) {
            const double seconds = std::chrono::duration<double>(args.RequestedPlaybackPosition()).count();
            QMetaObject::invokeMethod(
                self.data(),
                [self, seconds] {
                    // Seekability is checked at delivery, so a request still in the queue when an
                    // ad has begun is dropped.
                    if (self && self->seekable())
                        Q_EMIT self->positionRequested(self->track().id, seconds);
                },
                Qt::QueuedConnection);
        });
    }
    ~WindowsMediaControls() override {
        if (!m_smtc)
            return;
        // Passing the token back removes the handler, so the handlers are gone before the controls
        // are switched off.
        m_smtc.ButtonPressed(m_buttonToken);
        m_smtc.PlaybackPositionChangeRequested(m_positionToken);
        m_smtc.IsEnabled(false);
    }

protected:
    void publish(int changes) override {
        if (!m_smtc)
            return;
        // C++/WinRT reports failures as exceptions, and Uri throws on text that is not a valid
        // address. A failure abandons the rest of this update and leaves playback alone.
        try {
            if (changes & activeChange)
                m_smtc.IsEnabled(active());
            if (changes & trackChange) {
                auto updater = m_smtc.DisplayUpdater();
                // Type comes first because Windows gives access to the video properties only for
                // that type.
                updater.Type(MediaPlaybackType::Video);
                updater.VideoProperties().Title(winrt::hstring(track().title.toStdWString()));
                updater.VideoProperties().Subtitle(winrt::hstring(track().episode.toStdWString()));
                if (!track().artUrl.isEmpty())
                    updater.Thumbnail(
                        winrt::Windows::Storage::Streams::RandomAccessStreamReference::CreateFromUri(
                            winrt::Windows::Foundation::Uri(winrt::hstring(track().artUrl.toStdWString()))));
                else
                    updater.Thumbnail(nullptr);
                // Nothing set on the updater shows until Update() is called. The length belongs to
                // the track, so the timeline is sent again too.
                updater.Update();
                updateTimeline();
            }
            if (changes & statusChange) {
                switch (status()) {
                case Status::playing:
                    m_smtc.PlaybackStatus(MediaPlaybackStatus::Playing);
                    break;
                case Status::paused:
                    m_smtc.PlaybackStatus(MediaPlaybackStatus::Paused);
                    break;
                case Status::stopped:
                    m_smtc.PlaybackStatus(MediaPlaybackStatus::Stopped);
                    break;
                }
            }
            if (changes & capabilityChange) {
                m_smtc.IsNextEnabled(canGoNext());
                m_smtc.IsPreviousEnabled(canGoPrevious());
                updateTimeline();
            }
        } catch (...) {
        }
    }
    // The argument is unused, as updateTimeline() reads position() itself.
    void publishJump(double) override {
        try {
            updateTimeline();
        } catch (...) {
        }
    }

private:
    void updateTimeline() {
        if (!m_smtc)
            return;
        // A fresh object is filled and sent whole. For a 60 second track at 10, it holds start 0,
        // position 10 and end 60; the maximum seek time is 60, or 0 while seeking is off.
        SystemMediaTransportControlsTimelineProperties timeline;
        timeline.StartTime(span(0));
        timeline.MinSeekTime(span(0));
        timeline.Position(span(position()));
        // An ad (not seekable) offers no range to seek in.
        timeline.MaxSeekTime(span(seekable() ? track().length : 0));
        timeline.EndTime(span(track().length));
        m_smtc.UpdateTimelineProperties(timeline);
    }

    SystemMediaTransportControls m_smtc{nullptr};
    winrt::event_token m_buttonToken{};
    winrt::event_token m_positionToken{};
};

} // namespace

std::unique_ptr<MediaControls> makeSystemMediaControls(QWindow* window) {
    return std::make_unique<WindowsMediaControls>(window);
}

} // namespace vesnor

#endif
