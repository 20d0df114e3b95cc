#pragma once

#include "devserver/clip_plan.h"

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace vesnor::devserver {

// The HLS clips, made once with the ffmpeg program from test patterns and kept in `dir`. A clip is
// reused while its folder carries a marker written after a complete run with the same settings.
// Several backends may share one folder (test processes started together on a fresh machine): one at
// a time makes clips, under a lock file in the folder; the others wait for it and then find the clips
// made.
class MediaLibrary : public QObject {
    Q_OBJECT
public:
    MediaLibrary(const QString& dir, const QList<ClipSpec>& plan, QObject* parent = nullptr);
    ~MediaLibrary() override;

    // Starts making the missing clips one after another; `finished` follows (at once when none is missing).
    void prepare();
    [[nodiscard]] bool isReady() const { return m_ready; }
    [[nodiscard]] bool isClipReady(int index) const;
    [[nodiscard]] int missingCount() const;
    [[nodiscard]] QString directory() const { return m_dir; }

    // The file of a clip for a request path below the clip ("master.m3u8", "720p/seg_003.ts"); none
    // for anything that is not one of the clip's own files.
    [[nodiscard]] std::optional<QString> file(int clip, const QString& relative) const;

signals:
    void progress(int done, int total, const QString& label);
    void finished(bool ok, const QString& error);

private:
    void tryToStart();
    void startNext();
    void onProcessDone(int exitCode, QProcess::ExitStatus status);
    [[nodiscard]] QString clipDir(const ClipSpec& clip) const;
    [[nodiscard]] QString signature(const ClipSpec& clip) const;
    [[nodiscard]] QStringList arguments(const ClipSpec& clip, const QString& out) const;

    QString m_dir;
    QList<ClipSpec> m_plan;
    QList<ClipSpec> m_queue;
    QPointer<QProcess> m_process;
    std::unique_ptr<QLockFile> m_lock;
    QTimer m_lockRetry;
    QString m_font;
    int m_total = 0;
    int m_done = 0;
    bool m_ready = false;
    bool m_failed = false;
};

} // namespace vesnor::devserver
