/*
 * Works out where the files of this run go. Each function reads the profile option anew on every
 * call and falls back to a platform folder when it is empty, so a path kept by a caller does not
 * follow a later change of the option.
 */
#include "core/app_paths.h"

#include "core/app_options.h"

#include <QDir>
#include <QStandardPaths>

namespace vesnor {

namespace {

// An empty result means "no profile" and sends the callers to their fallback. With the profile
// "/tmp/p", "cache" gives "/tmp/p/cache"; a relative profile is resolved against the working
// directory.
QString profileSub(const char* name) {
    const QString& profile = AppOptionsHolder::get().profile;
    return profile.isEmpty() ? QString() : QDir(profile).absoluteFilePath(QLatin1String(name));
}

} // namespace

QString AppPaths::dataDir() {
    const QString& profile = AppOptionsHolder::get().profile;
    if (!profile.isEmpty())
        return QDir(profile).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString AppPaths::cacheDir() {
    const QString sub = profileSub("cache");
    return sub.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : sub;
}

QString AppPaths::documentsDir() {
    const QString sub = profileSub("documents");
    return sub.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : sub;
}

QString AppPaths::webDataDir() {
    const QString sub = profileSub("webdata");
    return sub.isEmpty() ? QDir(dataDir()).absoluteFilePath(QStringLiteral("webdata")) : sub;
}

QString AppPaths::storeFile() { return QDir(dataDir()).absoluteFilePath(QStringLiteral("store.sqlite")); }

QString AppPaths::ensure(const QString& dir) {
    QDir().mkpath(dir);
    return dir;
}

} // namespace vesnor
