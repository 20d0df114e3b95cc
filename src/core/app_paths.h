#pragma once

#include <QString>

namespace vesnor {

// Where this run keeps its files. With --profile DIR everything lives under DIR (storage, caches,
// the crash file, web data), so tests and several profiles can run side by side; otherwise the
// platform's standard folders are used.
class AppPaths {
public:
    // The folder for the preference store and other small state.
    [[nodiscard]] static QString dataDir();
    // Disposable caches (network pictures, media): <profile>/cache or the platform cache folder.
    [[nodiscard]] static QString cacheDir();
    // The folder of the crash file: <profile>/documents or the user's documents folder.
    [[nodiscard]] static QString documentsDir();
    // Web-view user data: <profile>/webdata or a folder under the data folder.
    [[nodiscard]] static QString webDataDir();
    // The preference store file.
    [[nodiscard]] static QString storeFile();

    // Creates the folder when missing and returns it.
    static QString ensure(const QString& dir);
};

} // namespace vesnor
