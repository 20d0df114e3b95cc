#pragma once

#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QQuickImageProvider>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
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

    // Installs the provider as "net", its memory as "netmem" (see NetworkMemoryImageProvider) and the
    // factory as the engine's network access.
    static void install(QQmlEngine* engine, NetworkImageFactory* factory);

    // Whether memory holds the picture of id ("<mode>/<encoded address>") at the size asked for.
    [[nodiscard]] bool holds(const QString& id, const QSize& requestedSize) const;

    // Pictures taken from memory / decoded from bytes so far (for tests and benchmarks).
    [[nodiscard]] static int memoryHits();
    [[nodiscard]] static int decodes();

    struct Shared;

private:
    friend class NetworkMemoryImageProvider;
    friend class NetImageMemory;
    std::shared_ptr<Shared> m_shared;
};

// The pictures the provider above holds in memory, given at once on the engine's thread:
// "image://netmem/<width>x<height>/<mode>/<encoded address>", the size as it was asked of the
// provider above (0x0: none). A picture shown again (a channel switched back to) is
// then in its first frame, without a loading state or a fade; NetImageCached asks this way only when
// NetImageMemory.has() says memory holds it, and asks the network provider when it does not.
class NetworkMemoryImageProvider : public QQuickImageProvider {
public:
    explicit NetworkMemoryImageProvider(const NetworkImageProvider& pictures);
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    std::shared_ptr<NetworkImageProvider::Shared> m_shared;
};

// For QML: whether a picture can be given at once (see NetworkMemoryImageProvider).
class NetImageMemory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // pictures may be null (an engine without them): nothing is in memory then.
    explicit NetImageMemory(const NetworkImageProvider* pictures, QObject* parent = nullptr);
    static NetImageMemory* create(QQmlEngine* engine, QJSEngine*);

    // id as for the providers; width and height as the picture's sourceSize (0: not given).
    Q_INVOKABLE bool has(const QString& id, int width, int height) const;

private:
    std::shared_ptr<NetworkImageProvider::Shared> m_shared; // kept: the engine may drop the provider first
};

} // namespace vesnor
