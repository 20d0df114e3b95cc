#pragma once

#include <QObject>

namespace vesnor {

// libmpv, loaded at run time instead of with the program. Linked in, it brings some two hundred
// libraries (codecs, audio and video outputs, their own dependencies) that the dynamic loader maps,
// relocates and initialises before main, which is most of the client's time to its first frame; the
// first frame plays nothing. The engine calls the libmpv API as usual: the calls land here and load
// the library on first use, or find it loaded by loadInBackground().
class MpvLibrary : public QObject {
    Q_OBJECT

public:
    // The notifier for loaded(); lives on the UI thread.
    [[nodiscard]] static MpvLibrary* instance();

    // Loads the library now, or waits for a load already under way. False (with a log line) when it
    // cannot be loaded or lacks a function the engine uses; the engine then stays disposed.
    static bool load();
    [[nodiscard]] static bool isLoaded();

    // Starts loading on a worker thread; loaded() follows on the UI thread. Does nothing once loaded
    // or under way.
    static void loadInBackground();

    // While set, new engines wait for the library (loaded() or their first call) instead of loading it
    // in their constructor. Start-up sets it until the first frame is out.
    static void setDeferred(bool deferred);
    [[nodiscard]] static bool deferred();

Q_SIGNALS:
    void loaded(bool ok);

private:
    MpvLibrary() = default;
};

} // namespace vesnor
