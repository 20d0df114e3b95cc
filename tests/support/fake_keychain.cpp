/*
 * Answers keychain calls from a hash, each after one zero-length timer wait. Counting, the mode
 * check and the refusal check all happen after that wait, so a switch changed while a call is
 * pending still affects it, and failed calls are counted as well.
 */
#include "fake_keychain.h"

#include <QCoroTimer>

namespace vesnor::test {

namespace {

KeychainResult noService() {
    return {KeychainStatus::noService, {}, QStringLiteral("No keychain service available")};
}

} // namespace

// key is a reference used after the wait, so the caller's string has to outlive the task.
QCoro::Task<KeychainResult> FakeKeychain::read(const QString& key) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    ++reads;
    if (m_mode == Mode::absent)
        co_return noService();
    const auto it = entries.constFind(key);
    if (it == entries.constEnd())
        co_return KeychainResult{KeychainStatus::notFound, {}, QStringLiteral("Entry not found")};
    co_return KeychainResult{KeychainStatus::ok, *it, {}};
}

QCoro::Task<KeychainResult> FakeKeychain::write(const QString& key, const QString& value) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    ++writes;
    // Checked before the refusal, so an absent service answers noService even with refuseWrites
    // set.
    if (m_mode == Mode::absent)
        co_return noService();
    if (m_refuseWrites)
        co_return KeychainResult{KeychainStatus::error, {}, QStringLiteral("Access denied")};
    entries.insert(key, value);
    co_return KeychainResult{KeychainStatus::ok, {}, {}};
}

QCoro::Task<KeychainResult> FakeKeychain::remove(const QString& key) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    ++removals;
    if (m_mode == Mode::absent)
        co_return noService();
    if (m_refuseWrites)
        co_return KeychainResult{KeychainStatus::error, {}, QStringLiteral("Access denied")};
    // Removing an unknown key still answers ok, unlike read(), which reports notFound.
    entries.remove(key);
    co_return KeychainResult{KeychainStatus::ok, {}, {}};
}

} // namespace vesnor::test
