#pragma once

// The SQLite side of StorageService: one connection, used on the store's writer thread only.

#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vesnor {

Q_DECLARE_LOGGING_CATEGORY(lcStorage)

namespace storage {

// A text made on first use by whichever thread needs it first: the writer thread as it stores it,
// or a reader that asks for the value before that. The function runs once, on either thread, so it
// may only read what it holds itself; it is let go once it has run.
class DeferredText {
public:
    explicit DeferredText(QString key, std::function<QString()> encode);
    DeferredText(const DeferredText&) = delete;
    DeferredText& operator=(const DeferredText&) = delete;

    // The text; nothing when the function threw (logged once).
    [[nodiscard]] std::optional<QString> text() const;

private:
    QString m_key;
    mutable std::mutex m_mutex;
    mutable std::function<QString()> m_encode;
    mutable std::optional<QString> m_text;
};

struct StoredValue {
    enum class Kind { text, boolean };
    Kind kind = Kind::text;
    QString text;
    bool flag = false;
    std::shared_ptr<const DeferredText> deferred; // a text still to be made, instead of `text`

    static StoredValue ofText(const QString& text) { return {Kind::text, text, false, nullptr}; }
    static StoredValue ofBool(bool flag) { return {Kind::boolean, {}, flag, nullptr}; }
    static StoredValue ofDeferred(std::shared_ptr<const DeferredText> deferred) {
        return {Kind::text, {}, false, std::move(deferred)};
    }
    // A boolean as "true" / "false"; a deferred text that could not be made as "".
    [[nodiscard]] QString asText() const;
    // The text to store; nothing when a deferred text could not be made.
    [[nodiscard]] std::optional<QString> storedText() const;
    // Its length where known (a deferred text counts as none until it is made).
    [[nodiscard]] qsizetype size() const { return text.size(); }
    bool operator==(const StoredValue&) const = default;
};

using ValueMap = QHash<QString, StoredValue>;

// One write: a value to store under key, or (no value) the key to delete.
struct WriteOp {
    QString key;
    std::optional<StoredValue> value;
};

struct OpenOutcome {
    bool ok = false;
    QString error;         // why the store could not be opened at all
    ValueMap values;       // every row, when ok
    QStringList keptAside; // files moved aside on the way (damaged or from a newer program)
};

class SqliteStore {
public:
    static constexpr int schemaVersion = 1;

    explicit SqliteStore(QString filePath);
    ~SqliteStore();
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Creates the folder, checks the file, moves a damaged one (or one written by a newer program)
    // aside and starts clean, migrates, and reads every row.
    OpenOutcome open();

    // Applies the writes in order in one transaction. On failure nothing of them is applied.
    bool apply(const QList<WriteOp>& ops, QString* error);

private:
    enum class Check { ok, damaged, newer, fatal };
    static Check execute(QSqlQuery& query, const QString& sql, QString* problem);
    Check inspect(QString* problem);
    Check tryOpen(OpenOutcome& outcome, QString* problem);
    Check migrate(int from, QString* problem);
    Check probeWrite(QString* problem);
    void restrictToOwner() const;
    bool migrateTo1(QString* problem, QSqlError* error);
    Check load(ValueMap& values, QString* problem);
    void close();
    std::optional<QString> keepAside(const QString& reason);

    QString m_filePath;
    QString m_connection;
    QSqlDatabase m_db;
    std::optional<QSqlQuery> m_upsert;
    std::optional<QSqlQuery> m_delete;
};

} // namespace storage
} // namespace vesnor
