/*
 * Copies a stored text that could not be decoded to a sibling key and leaves the original key
 * alone.
 */
#include "stores/unreadable_value.h"

#include "core/detach.h"
#include "core/registry.h"
#include "storage/storage_service.h"

#include <QDateTime>
#include <QLoggingCategory>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcKeptAside, "vesnor.storage.keptaside")

QCoro::Task<> awaitWrite(QCoro::Task<bool> write, QString key) {
    if (!co_await std::move(write))
        qCWarning(lcKeptAside).noquote() << "The unreadable stored value could not be kept under" << key;
}

} // namespace

QString keepUnreadable(const QString& key, const QString& text) {
    auto* storage = Registry::tryFind<StorageService>();
    if (!storage)
        return {};
    QString aside = key + QStringLiteral(".unreadable");
    const QString held = storage->getString(aside);
    // The same damaged value met at every start is kept once, without a new copy each time.
    if (held == text)
        return aside;
    // The name goes down to milliseconds, so different texts met at different moments get
    // different keys.
    if (!held.isEmpty())
        aside += QLatin1Char('.') + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmsszzz"));
    // Started before returning: the store's next write of the key queues behind it.
    detach(awaitWrite(storage->setString(aside, text), aside));
    qCWarning(lcKeptAside).noquote() << "The unreadable stored value of" << key << "was kept under" << aside;
    return aside;
}

} // namespace vesnor
