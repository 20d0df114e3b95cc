#pragma once

#include <QQuickAsyncImageProvider>
#include <QString>

#include <memory>

class QQmlEngine;

namespace vesnor {

class NetworkImageFactory;

// Network pictures decoded once per size shown and kept decoded in memory, so a page shown again
// (a channel switched back to, a list scrolled back) draws its posters at once instead of decoding
// every file again: the engine's own picture cache keeps only 2 MB of pictures no item shows.
// Bytes come through the factory's network access (its disk cache and trust); decoding happens on
// the engine's picture-loading thread, scaled to the size asked for, as the engine does for its own.
//
// QML asks for "image://net/<mode>/<address, URI-component encoded>" (NetImageCached does), where mode
// is "crop" (the picture covers the size asked for) or "fit" (it fits inside it).
class NetworkImageProvider : public QQuickAsyncImageProvider {
public:
    // About 180 posters at the channel page's size; the least recently shown go first.
    static constexpr qint64 kMemoryBudget = 96LL * 1024 * 1024;

    // Made on the thread the engine lives on. The factory must outlive the provider.
    explicit NetworkImageProvider(NetworkImageFactory* factory);
    ~NetworkImageProvider() override;

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

    // Installs the provider as "net" and the factory as the engine's network access.
    static void install(QQmlEngine* engine, NetworkImageFactory* factory);

    // Pictures taken from memory / decoded from bytes so far (for tests and benchmarks).
    [[nodiscard]] static int memoryHits();
    [[nodiscard]] static int decodes();

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace vesnor
