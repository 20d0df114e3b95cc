#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// The client as a person starts it, twice: a start with the profile folder of a running client
// brings that client's window forward and ends at once with 0; another folder runs beside it.
class TestInstance : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_running;

    QProcess* start(const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VESNOR_STARTUP_PHASES"), QStringLiteral("1"));
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(VESNOR_CLIENT), arguments);
        m_running.push_back(std::move(process));
        return m_running.back().get();
    }
    // All it has written so far (kept, since reading consumes it).
    QHash<QProcess*, QByteArray> m_output;
    QByteArray output(QProcess* process) {
        m_output[process] += process->readAll();
        return m_output[process];
    }
    bool drawn(QProcess* process) { return output(process).contains("first frame"); }
    // Still running after a while: it did not take itself for a second start.
    static bool keepsRunning(QProcess* process, int ms) {
        return !process->waitForFinished(ms) && process->state() == QProcess::Running;
    }
    QString profile(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void cleanup() {
        for (auto& process : m_running) {
            process->kill();
            process->waitForFinished(5000);
        }
        m_running.clear();
        m_output.clear();
    }

    // The same folder, however it is spelled, reaches the running client.
    void secondStartBringsTheFirstForward_data() {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("same path") << QStringLiteral("a");
        QTest::newRow("other spelling") << QStringLiteral("b/../a/.");
    }
    void secondStartBringsTheFirstForward() {
        QFETCH(QString, spelling);
        QDir().mkpath(profile(QStringLiteral("b")));
        QProcess* first =
            start({QStringLiteral("--demo"), QStringLiteral("--profile"), profile(QStringLiteral("a"))});
        QTRY_VERIFY2_WITH_TIMEOUT(drawn(first), output(first).right(2000).constData(), 90000);

        QProcess* second = start({QStringLiteral("--profile"), profile(spelling)});
        QVERIFY2(second->waitForFinished(15000), "the second start did not end");
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        // It ended before starting anything of its own.
        QVERIFY2(!output(second).contains("first frame"), output(second).constData());
        QTRY_VERIFY2_WITH_TIMEOUT(output(first).contains("another start asked for this window"),
                                  output(first).right(2000).constData(), 10000);
        QCOMPARE(first->state(), QProcess::Running);
    }

    // Another --profile is another client; and a client that died (its socket left behind) does not
    // stop the next start of its folder.
    void otherFoldersAndDeadClientsDoNotCount() {
        QProcess* first =
            start({QStringLiteral("--demo"), QStringLiteral("--profile"), profile(QStringLiteral("c"))});
        QTRY_VERIFY_WITH_TIMEOUT(drawn(first), 90000);

        QProcess* other =
            start({QStringLiteral("--demo"), QStringLiteral("--profile"), profile(QStringLiteral("d"))});
        QTRY_VERIFY2_WITH_TIMEOUT(drawn(other), output(other).right(2000).constData(), 90000);
        QVERIFY(!output(first).contains("another start asked"));

        first->kill(); // no clean-up of its socket
        QVERIFY(first->waitForFinished(5000));
        QProcess* again =
            start({QStringLiteral("--demo"), QStringLiteral("--profile"), profile(QStringLiteral("c"))});
        QTRY_VERIFY2_WITH_TIMEOUT(drawn(again), output(again).right(2000).constData(), 90000);
        QVERIFY(keepsRunning(again, 500));
        // It took the folder's socket over: the next start reaches it.
        QProcess* later = start({QStringLiteral("--profile"), profile(QStringLiteral("c"))});
        QVERIFY(later->waitForFinished(15000));
        QCOMPARE(later->exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(output(again).contains("another start asked for this window"), 10000);
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "test_ui_instance.moc"
