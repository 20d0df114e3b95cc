#pragma once

#include "platform/keychain.h"

#include <QHash>
#include <QString>

namespace vesnor::test {

// An in-memory keychain. "answering" behaves like a working Secret Service; "absent" like a machine
// without one (every call ends with KeychainStatus::noService). Every call answers on a later turn
// of the event loop, as a real one does.
class FakeKeychain : public Keychain {
public:
    enum class Mode { answering, absent };

    explicit FakeKeychain(Mode mode = Mode::answering)
        : m_mode(mode) {}

    QCoro::Task<KeychainResult> read(const QString& key) override;
    QCoro::Task<KeychainResult> write(const QString& key, const QString& value) override;
    QCoro::Task<KeychainResult> remove(const QString& key) override;

    void setMode(Mode mode) { m_mode = mode; }
    // While set, writes and removals answer with KeychainStatus::error (a service that refuses).
    void setRefuseWrites(bool refuse) { m_refuseWrites = refuse; }

    // What the keychain holds, by entry name.
    QHash<QString, QString> entries;
    int reads = 0;
    int writes = 0;
    int removals = 0;

private:
    Mode m_mode;
    bool m_refuseWrites = false;
};

} // namespace vesnor::test
