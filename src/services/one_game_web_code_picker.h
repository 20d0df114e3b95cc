#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/channel.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkReply;

namespace vesnor {

// Picks the quickest of a single-game channel's addresses: each candidate is asked for its headers
// (all at once) and the first to answer well wins. What was measured is kept for three minutes, so
// the next pick within that time needs no network at all.
class OneGameWebCodePicker : public QObject, public Lifecycle, public Registered<OneGameWebCodePicker> {
    Q_OBJECT

public:
    // Milliseconds on a clock that never goes back; tests turn it by hand.
    using Clock = std::function<qint64()>;

    struct Options {
        // Until the request is out (connecting included), then until the answer is in: a candidate
        // that holds on gives up after both, about 1.6 s.
        std::chrono::milliseconds sendTimeout{800};
        std::chrono::milliseconds receiveTimeout{800};
        std::chrono::seconds cacheLifetime{180};
    };

    struct Latency {
        QString domain;
        qint64 ms = 0;
    };

    explicit OneGameWebCodePicker(QObject* parent);
    OneGameWebCodePicker(Options options, QObject* parent);
    ~OneGameWebCodePicker() override;

    void setClock(Clock now) { m_now = std::move(now); }

    // The web code to open: the quickest candidate, the first valid one when none answers, none
    // when no candidate has a usable address (or the picker has closed).
    QCoro::Task<std::optional<WebCode>> pickOne(QList<WebCode> webCodes);

    [[nodiscard]] static QList<WebCode> _filterValidWebCodes(const QList<WebCode>& webCodes);
    QCoro::Task<std::optional<WebCode>> _pickBySpeedTest(QList<WebCode> valid);
    QCoro::Task<std::optional<Latency>> _probeDomainLatency(QString domain);

    // What the cache knows of a domain now (expired entries count as unknown).
    [[nodiscard]] std::optional<qint64> cachedLatency(const QString& domain) const;

    void onClose() override;

private:
    struct CacheEntry {
        qint64 ms = 0;
        qint64 expiresAt = 0;
    };

    Options m_options;
    Clock m_now;
    QHash<QString, CacheEntry> m_cache; // the process-wide latency cache
    QNetworkAccessManager m_network;
    QList<QPointer<QNetworkReply>> m_running;
    bool m_closed = false;
};

} // namespace vesnor
