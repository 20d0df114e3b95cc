#include "storage/storage_sqlite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <atomic>
#include <exception>

namespace vesnor::storage {

namespace {

const QString kindText = QStringLiteral("text");
const QString kindBool = QStringLiteral("bool");
// The files SQLite keeps beside the store. A write-ahead log left behind next to a fresh store
// would be replayed into it, so they always move together with the store.
const QStringList sidecars = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

QString nextConnectionName() {
    static std::atomic<int> serial{0};
    return QStringLiteral("vesnor.storage.%1").arg(++serial);
}

} // namespace

DeferredText::DeferredText(QString key, std::function<QString()> encode)
    : m_key(std::move(key))
    , m_encode(std::move(encode)) {}

std::optional<QString> DeferredText::text() const {
    std::lock_guard lock(m_mutex);
    if (m_encode) {
        // Whatever the function holds is let go here, on the thread that made the text.
        auto encode = std::move(m_encode);
        m_encode = nullptr;
        try {
            m_text = encode();
        } catch (const std::exception& e) {
            qCWarning(lcStorage).noquote() << "Encoding" << m_key << "failed: " + QString::fromUtf8(e.what());
        }
    }
    return m_text;
}

QString StoredValue::asText() const {
    return storedText().value_or(QString());
}

std::optional<QString> StoredValue::storedText() const {
    if (deferred)
        return deferred->text();
    if (kind == Kind::text)
        return text;
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

SqliteStore::SqliteStore(QString filePath)
    : m_filePath(std::move(filePath))
    , m_connection(nextConnectionName()) {}

SqliteStore::~SqliteStore() {
    close();
}

void SqliteStore::close() {
    m_upsert.reset();
    m_delete.reset();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

OpenOutcome SqliteStore::open() {
    OpenOutcome outcome;
    const QFileInfo info(m_filePath);
    const QString folder = info.absolutePath();
    // The store may hold the sign-in token (when no keychain answers): only its owner reads it.
    constexpr auto ownerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                     QFile::WriteUser | QFile::ExeUser;
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder)) {
            outcome.error = QStringLiteral("cannot create the folder %1").arg(folder);
            return outcome;
        }
        QFile::setPermissions(folder, ownerOnlyFolder);
    }
    restrictToOwner();
    // At most one file is moved aside per start: if a fresh store fails as well, something other
    // than the file is wrong and moving more files would only hide it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString problem;
        const Check check = tryOpen(outcome, &problem);
        if (check == Check::ok) {
            outcome.ok = true;
            return outcome;
        }
        close();
        if (check == Check::fatal || attempt == 1) {
            outcome.error = problem;
            return outcome;
        }
        const QString reason = check == Check::newer ? QStringLiteral("newer") : QStringLiteral("damaged");
        const auto aside = keepAside(reason);
        if (!aside) {
            outcome.error = QStringLiteral("%1; the file could not be moved aside").arg(problem);
            return outcome;
        }
        qCWarning(lcStorage).noquote()
            << "The preference store" << m_filePath << "could not be used (" + problem + "); it was kept as"
            << *aside << "and a new store was started";
        outcome.keptAside << *aside;
    }
    return outcome;
}

void SqliteStore::restrictToOwner() const {
    // Nobody but the owner may read the store; what the owner may do is left as it is. SQLite gives
    // its log files the store's permissions; the ones already there are set as well.
    constexpr auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                            QFile::WriteOther | QFile::ExeOther;
    if (!QFileInfo::exists(m_filePath)) {
        QFile file(m_filePath);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            QFile::setPermissions(m_filePath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        }
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QFileInfo file(m_filePath + QLatin1String(suffix));
        if (file.isFile() && (file.permissions() & others))
            QFile::setPermissions(file.filePath(), file.permissions() & ~others);
    }
}

namespace {

// Only a file SQLite finds malformed, or one that is not a database at all, is damaged. Everything
// else is the machine or the folder, not the file: busy or locked (another process holds it), out of
// memory or disk full, an I/O error, a read-only file or folder, a file that cannot be opened,
// missing permissions. Moving the store aside would not help and would look like a reset to the user.
bool isFatal(const QSqlError& error) {
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber) & 0xff;
    constexpr int kCorrupt = 11;
    constexpr int kNotADatabase = 26;
    return !isNumber || (code != kCorrupt && code != kNotADatabase);
}

} // namespace

SqliteStore::Check SqliteStore::execute(QSqlQuery& query, const QString& sql, QString* problem) {
    if (query.exec(sql))
        return Check::ok;
    *problem = sql + QStringLiteral(": ") + query.lastError().text();
    return isFatal(query.lastError()) ? Check::fatal : Check::damaged;
}

SqliteStore::Check SqliteStore::inspect(QString* problem) {
    // Read-only: a damaged store, or one from a newer program, must reach its place aside exactly as
    // it was. A read-write connection would replay or checkpoint its write-ahead log on close.
    const QString name = m_connection + QStringLiteral(".check");
    Check check = Check::ok;
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_filePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        check = [&] {
            if (!db.open()) {
                *problem = db.lastError().text();
                return isFatal(db.lastError()) ? Check::fatal : Check::damaged;
            }
            QSqlQuery query(db);
            if (const Check c = execute(query, QStringLiteral("PRAGMA quick_check"), problem); c != Check::ok)
                return c;
            QStringList report;
            while (query.next())
                report << query.value(0).toString().split(QLatin1Char('\n'));
            if (report != QStringList{QStringLiteral("ok")}) {
                *problem =
                    QStringLiteral("integrity check failed: ") + report.mid(0, 3).join(QStringLiteral("; "));
                return Check::damaged;
            }
            if (const Check c = execute(query, QStringLiteral("PRAGMA user_version"), problem);
                c != Check::ok)
                return c;
            const int version = query.next() ? query.value(0).toInt() : 0;
            if (version > schemaVersion) {
                *problem =
                    QStringLiteral("written by a newer version of the program (schema %1, this one knows %2)")
                        .arg(version)
                        .arg(schemaVersion);
                return Check::newer;
            }
            return Check::ok;
        }();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return check;
}

SqliteStore::Check SqliteStore::tryOpen(OpenOutcome& outcome, QString* problem) {
    if (QFileInfo(m_filePath).size() > 0) {
        if (const Check check = inspect(problem); check != Check::ok)
            return check;
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(m_filePath);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open()) {
        *problem = m_db.lastError().text();
        return isFatal(m_db.lastError()) ? Check::fatal : Check::damaged;
    }
    {
        QSqlQuery query(m_db);
        if (const Check c = execute(query, QStringLiteral("PRAGMA user_version"), problem); c != Check::ok)
            return c;
        const int version = query.next() ? query.value(0).toInt() : 0;
        if (version > schemaVersion) { // written by a newer program between the check and now
            *problem = QStringLiteral("written by a newer version of the program (schema %1)").arg(version);
            return Check::newer;
        }
        if (const Check c = execute(query, QStringLiteral("PRAGMA journal_mode = WAL"), problem);
            c != Check::ok)
            return c;
        if (query.next() &&
            query.value(0).toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0)
            qCWarning(lcStorage).noquote() << "The preference store runs without a write-ahead log, in mode"
                                           << query.value(0).toString();
        // FULL: every commit is synced to disk before it reports success.
        if (const Check c = execute(query, QStringLiteral("PRAGMA synchronous = FULL"), problem);
            c != Check::ok)
            return c;
        if (const Check migrated = migrate(version, problem); migrated != Check::ok)
            return migrated;
    }
    if (const Check loaded = load(outcome.values, problem); loaded != Check::ok)
        return loaded;
    if (const Check writable = probeWrite(problem); writable != Check::ok)
        return writable;

    m_upsert.emplace(m_db);
    m_delete.emplace(m_db);
    if (!m_upsert->prepare(
            QStringLiteral("INSERT INTO preferences (key, kind, value) VALUES (?, ?, ?) "
                           "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value")) ||
        !m_delete->prepare(QStringLiteral("DELETE FROM preferences WHERE key = ?"))) {
        const QSqlError error = m_upsert->lastError().isValid() ? m_upsert->lastError() : m_delete->lastError();
        *problem = QStringLiteral("preparing the statements: ") + error.text();
        return isFatal(error) ? Check::fatal : Check::damaged;
    }
    return Check::ok;
}

SqliteStore::Check SqliteStore::probeWrite(QString* problem) {
    // SQLite opens a file it may not write read-only without a word; every later write would then
    // fail. A write that is rolled back at once finds out now, and leaves nothing behind.
    if (!m_db.transaction()) {
        *problem = QStringLiteral("the store cannot be written: ") + m_db.lastError().text();
        return isFatal(m_db.lastError()) ? Check::fatal : Check::damaged;
    }
    QSqlQuery query(m_db);
    const bool written =
        query.exec(QStringLiteral("INSERT OR REPLACE INTO preferences (key, kind, value) VALUES ('', 'text', '')"));
    const QSqlError error = query.lastError();
    query.finish();
    m_db.rollback();
    if (written)
        return Check::ok;
    *problem = QStringLiteral("the store cannot be written: ") + error.text();
    return isFatal(error) ? Check::fatal : Check::damaged;
}

SqliteStore::Check SqliteStore::migrate(int from, QString* problem) {
    // One step per schema version, each in its own transaction ending with the new user_version,
    // so a crash in the middle leaves the store at a version it can continue from.
    QSqlError error;
    if (from < 1 && !migrateTo1(problem, &error))
        return isFatal(error) ? Check::fatal : Check::damaged;
    return Check::ok;
}

bool SqliteStore::migrateTo1(QString* problem, QSqlError* error) {
    if (!m_db.transaction()) {
        *error = m_db.lastError();
        *problem = error->text();
        return false;
    }
    QSqlQuery query(m_db);
    const bool ok = query.exec(QStringLiteral("CREATE TABLE preferences ("
                                              " key TEXT PRIMARY KEY NOT NULL,"
                                              " kind TEXT NOT NULL CHECK (kind IN ('text', 'bool')),"
                                              " value TEXT NOT NULL"
                                              ") WITHOUT ROWID")) &&
                    query.exec(QStringLiteral("PRAGMA user_version = 1"));
    if (!ok) {
        *error = query.lastError();
        *problem = QStringLiteral("migrating to schema 1: ") + error->text();
        query.finish();
        m_db.rollback();
        return false;
    }
    query.finish();
    if (!m_db.commit()) {
        *error = m_db.lastError();
        *problem = QStringLiteral("migrating to schema 1: ") + error->text();
        m_db.rollback();
        return false;
    }
    return true;
}

SqliteStore::Check SqliteStore::load(ValueMap& values, QString* problem) {
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (const Check c = execute(query, QStringLiteral("SELECT key, kind, value FROM preferences"), problem);
        c != Check::ok)
        return c;
    values.clear();
    while (query.next()) {
        const QString key = query.value(0).toString();
        const QString kind = query.value(1).toString();
        const QString value = query.value(2).toString();
        if (kind == kindText) {
            values.insert(key, StoredValue::ofText(value));
        } else if (kind == kindBool && (value == QLatin1String("true") || value == QLatin1String("false"))) {
            values.insert(key, StoredValue::ofBool(value == QLatin1String("true")));
        } else {
            // Left in the file untouched; the next write of the key replaces it.
            qCWarning(lcStorage).noquote() << "Skipping the unreadable stored value of" << key;
        }
    }
    if (query.lastError().isValid()) {
        *problem = QStringLiteral("reading the store: ") + query.lastError().text();
        return isFatal(query.lastError()) ? Check::fatal : Check::damaged;
    }
    return Check::ok;
}

std::optional<QString> SqliteStore::keepAside(const QString& reason) {
    if (!QFileInfo::exists(m_filePath))
        return std::nullopt;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = QStringLiteral("%1.%2-%3").arg(m_filePath, reason, stamp);
    for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + sidecars.first()); ++n)
        target = QStringLiteral("%1.%2-%3-%4").arg(m_filePath, reason, stamp).arg(n);

    if (!QFile::rename(m_filePath, target))
        return std::nullopt;
    QStringList moved;
    for (const QString& suffix : sidecars) {
        if (!QFileInfo::exists(m_filePath + suffix))
            continue;
        if (!QFile::rename(m_filePath + suffix, target + suffix)) {
            // Put everything back: a store without its log would be worse than no new store.
            for (const QString& done : moved)
                QFile::rename(target + done, m_filePath + done);
            QFile::rename(target, m_filePath);
            return std::nullopt;
        }
        moved << suffix;
    }
    return target;
}

bool SqliteStore::apply(const QList<WriteOp>& ops, QString* error) {
    if (!m_upsert || !m_delete) {
        *error = QStringLiteral("the store is not open");
        return false;
    }
    if (!m_db.transaction()) {
        *error = m_db.lastError().text();
        return false;
    }
    for (const WriteOp& op : ops) {
        QSqlQuery& query = op.value ? *m_upsert : *m_delete;
        query.bindValue(0, op.key);
        if (op.value) {
            query.bindValue(1, op.value->kind == StoredValue::Kind::text ? kindText : kindBool);
            const std::optional<QString> text = op.value->storedText();
            if (!text) {
                *error = QStringLiteral("the value of %1 could not be made").arg(op.key);
                m_db.rollback();
                return false;
            }
            // A null QString is bound as SQL NULL; an empty text is still a text.
            query.bindValue(2, text->isNull() ? QStringLiteral("") : *text);
        }
        if (!query.exec()) {
            *error = query.lastError().text();
            m_db.rollback();
            return false;
        }
        query.finish();
    }
    if (!m_db.commit()) {
        *error = m_db.lastError().text();
        m_db.rollback();
        return false;
    }
    return true;
}

} // namespace vesnor::storage
