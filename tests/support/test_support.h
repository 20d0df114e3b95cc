#pragma once

#include "storage/storage_service.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroFuture>

#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>

namespace vesnor::test {

// Runs a task to completion on a nested event loop and returns its value. An exception the task
// throws is rethrown here (QCoro's waitFor alone would wait forever for it).
template <class T> T await(QCoro::Task<T>&& task) {
    std::exception_ptr error;
    auto wrapped = [](QCoro::Task<T> t, std::exception_ptr& err) -> QCoro::Task<std::optional<T>> {
        try {
            co_return co_await std::move(t);
        } catch (...) {
            err = std::current_exception();
        }
        co_return std::nullopt;
    }(std::move(task), error);
    auto result = QCoro::waitFor(std::move(wrapped));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void await(QCoro::Task<>&& task) {
    std::exception_ptr error;
    QCoro::waitFor([](QCoro::Task<> t, std::exception_ptr& err) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            err = std::current_exception();
        }
    }(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}

// A fresh profile folder that disappears with the test.
class TempProfile {
public:
    TempProfile();
    [[nodiscard]] QString path() const { return m_dir.path(); }
    [[nodiscard]] QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Takes write access to a file or folder away for as long as it lives, from whoever runs the test:
// under root, who ignores permissions, the process acts as an unprivileged user meanwhile (every
// thread of it), and the folders above the path are opened up for that user to reach it.
class ActingUser {
public:
    struct Setup {
        QString path;
        bool folder = false;
        bool active = false;
    };
    [[nodiscard]] static Setup readOnlyFile(const QString& file) { return {file, false, true}; }
    // The folder's files stay writable; new files cannot be made in it.
    [[nodiscard]] static Setup readOnlyFolder(const QString& folder) { return {folder, true, true}; }
    [[nodiscard]] static Setup unchanged() { return {}; }

    explicit ActingUser(Setup setup);
    ~ActingUser();
    ActingUser(const ActingUser&) = delete;
    ActingUser& operator=(const ActingUser&) = delete;

private:
    Setup m_setup;
    QList<QPair<QString, uint>> m_modes; // what to put back, in reverse order
    bool m_switched = false;
};

// Opens a store the way start-up does and registers it.
StorageService* putStorage(const StorageService::Options& options);

// Runs the test classes of one area's binary in turn. When test functions are named on the command
// line, only the classes that have them run. Returns the number of failures.
using TestClassFactory = std::unique_ptr<QObject> (*)();
int runTestClasses(std::initializer_list<TestClassFactory> factories, int argc, char** argv);

} // namespace vesnor::test
