#pragma once

#include "backend_device.h"
#include "models/video_history.h"
#include "models/video_info.h"
#include "test_support.h"

#include <optional>

namespace vesnor {
class HistoryService;
class HistoryStore;
} // namespace vesnor

namespace vesnor::devserver {
struct Title;
}

namespace vesnor::test {

// The watch history against the local backend over loopback, with the real preference store in a
// temporary profile and the device signed in as its guest.
class HistoryEnv : public BackendDevice {
public:
    HistoryEnv();
    // Storage, configuration and the guest session on the current profile, then the history
    // store and service.
    void open(bool signIn = true);
    // A new process on the same profile: everything closed and opened again.
    void restart(bool signIn = true);
    [[nodiscard]] static HistoryStore* store();
    [[nodiscard]] static HistoryService* service();

    // A title with at least two episodes; the n-th such title.
    [[nodiscard]] const devserver::Title& series(int n = 0) const;
    [[nodiscard]] static VodInfo vodInfoOf(const devserver::Title& title);
    // Writes a stored value directly.
    static void writeStored(const QString& key, const QString& value);
    // A local record made by hand.
    [[nodiscard]] static VideoHistory record(const QString& vodId, qint64 vurlId, const QString& name,
                                             std::optional<qint64> position);
};

} // namespace vesnor::test
