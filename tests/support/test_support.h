#pragma once

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroFuture>

namespace vesnor::test {

// Runs a task to completion on a nested event loop and returns its value.
template <class T> T await(QCoro::Task<T>&& task) { return QCoro::waitFor(std::move(task)); }
inline void await(QCoro::Task<>&& task) { QCoro::waitFor(std::move(task)); }

// A fresh profile folder that disappears with the test.
class TempProfile {
public:
    TempProfile();
    [[nodiscard]] QString path() const { return m_dir.path(); }
    [[nodiscard]] QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace vesnor::test
