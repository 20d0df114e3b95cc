/*
 * Picks one web code from a list by timing a HEAD request to the domains. pickOne drops entries
 * without a domain, then _pickBySpeedTest answers from cached latencies if it has one that is
 * still valid, and otherwise probes the domains side by side and caches what answered. If no probe
 * succeeds, the first usable entry is returned. m_running holds the replies in flight so that
 * onClose can abort them, and m_closed makes the resumed picks return nothing.
 */
#include "services/one_game_web_code_picker.h"

#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <vector>

namespace vesnor {

Q_LOGGING_CATEGORY(lcWebCodePicker, "vesnor.games.picker")

namespace {

// A steady clock keeps cache expiry independent of changes to the system time.
qint64 steadyNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Gives a probe its two time limits: the request must be out within the first, the answer in
// within the second. A child of the reply, so aborting it from the timer never frees the timer
// under its own signal.
class ProbeWatchdog : public QObject {
public:
    ProbeWatchdog(QNetworkReply* reply, std::chrono::milliseconds send, std::chrono::milliseconds receive)
        : QObject(reply)
        , m_reply(reply)
        , m_receive(receive) {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_reply && !m_reply->isFinished())
                m_reply->abort();
        });
        connect(reply, &QNetworkReply::requestSent, this, [this] {
            // Qt may emit requestSent more than once for a reply; the flag keeps a repeat from
            // restarting the receive limit. The first emission replaces the send limit, so a probe
            // is aborted after about send plus receive at the latest.
            if (!m_answering) {
                m_answering = true;
                m_timer.start(m_receive);
            }
        });
        connect(reply, &QNetworkReply::finished, &m_timer, &QTimer::stop);
        m_timer.start(send);
    }

private:
    QPointer<QNetworkReply> m_reply;
    std::chrono::milliseconds m_receive;
    QTimer m_timer;
    bool m_answering = false;
};

} // namespace

OneGameWebCodePicker::OneGameWebCodePicker(QObject* parent) : OneGameWebCodePicker(Options{}, parent) {}

OneGameWebCodePicker::OneGameWebCodePicker(Options options, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_now(steadyNowMs)
    , m_network(this) {}

OneGameWebCodePicker::~OneGameWebCodePicker() = default;

void OneGameWebCodePicker::onClose() {
    // Probes still out end now; the picks waiting for them give nothing.
    m_closed = true;
    // Iterates a copy, because an abort can resume the waiting probe at once, and that probe
    // removes its reply from m_running.
    const auto running = m_running;
    for (const QPointer<QNetworkReply>& reply : running) {
        if (reply && !reply->isFinished())
            reply->abort();
    }
}

QList<WebCode> OneGameWebCodePicker::_filterValidWebCodes(const QList<WebCode>& webCodes) {
    QList<WebCode> valid;
    for (const WebCode& code : webCodes) {
        // The later steps dereference domain unchecked and rely on this filter.
        if (code.domain && !code.domain->isEmpty())
            valid.append(code);
    }
    return valid;
}

QCoro::Task<std::optional<WebCode>> OneGameWebCodePicker::pickOne(QList<WebCode> webCodes) {
    const QList<WebCode> valid = _filterValidWebCodes(webCodes);
    if (valid.isEmpty() || m_closed)
        co_return std::nullopt;
    auto picking = _pickBySpeedTest(valid);
    co_return co_await std::move(picking);
}

std::optional<qint64> OneGameWebCodePicker::cachedLatency(const QString& domain) const {
    const auto found = m_cache.constFind(domain);
    // An entry that expires exactly now is already stale, the same rule as in _pickBySpeedTest.
    if (found == m_cache.cend() || found->expiresAt <= m_now())
        return std::nullopt;
    return found->ms;
}

QCoro::Task<std::optional<WebCode>> OneGameWebCodePicker::_pickBySpeedTest(QList<WebCode> valid) {
    // One web code per domain: a later one replaces an earlier one, the order of first sight stays.
    QStringList domains;
    QHash<QString, WebCode> byDomain;
    for (const WebCode& code : valid) {
        // For entries A1, B1, A2 on domains A, B, A, the list becomes A, B and the map gives A2
        // for A.
        if (!byDomain.contains(*code.domain))
            domains.append(*code.domain);
        byDomain.insert(*code.domain, code);
    }

    const qint64 now = m_now();
    QList<Latency> known;
    QStringList toProbe;
    for (const QString& domain : domains) {
        const auto cached = m_cache.constFind(domain);
        if (cached != m_cache.cend() && cached->expiresAt > now)
            known.append({domain, cached->ms});
        else
            toProbe.append(domain);
    }

    // Needs a non-empty list, which both callers check, since best stays null otherwise. The
    // strict comparison keeps the earlier domain on a tie: of 80, 50 and 50 ms the second wins.
    const auto fastest = [](const QList<Latency>& latencies) {
        const Latency* best = nullptr;
        for (const Latency& latency : latencies) {
            if (!best || latency.ms < best->ms)
                best = &latency;
        }
        return best->domain;
    };

    // Anything measured within the last minutes is trusted; the rest is not probed this time.
    if (!known.isEmpty())
        co_return byDomain.value(fastest(known));

    // The picker can be destroyed while the probes are awaited, so self is tested before any
    // member is read again.
    QPointer<OneGameWebCodePicker> self(this);
    std::vector<QCoro::Task<std::optional<Latency>>> probes;
    probes.reserve(toProbe.size());
    // A QCoro task starts running when it is called, so all requests are out before the first wait
    // and the whole round lasts about as long as the slowest probe.
    for (const QString& domain : toProbe)
        probes.push_back(_probeDomainLatency(domain));
    QList<Latency> answered;
    for (auto& probe : probes) {
        if (const std::optional<Latency> latency = co_await std::move(probe))
            answered.append(*latency);
    }
    if (!self || m_closed)
        co_return std::nullopt;
    // Lifetime counts from the start of the pick, not from the answer: with now at 1000 ms and a
    // lifetime of 60 s, entries expire at 61000 however long the probes took.
    const qint64 expiresAt =
        now + std::chrono::duration_cast<std::chrono::milliseconds>(m_options.cacheLifetime).count();
    // Failures are not cached; such a domain is probed again in a later pick that finds no valid
    // entry for its list.
    for (const Latency& latency : answered)
        m_cache.insert(latency.domain, CacheEntry{latency.ms, expiresAt});

    if (answered.isEmpty())
        co_return valid.first();
    co_return byDomain.value(fastest(answered));
}

QCoro::Task<std::optional<OneGameWebCodePicker::Latency>> OneGameWebCodePicker::_probeDomainLatency(QString domain) {
    // The domain string is used as the whole URL; nothing is added to it.
    const QUrl url(domain);
    if (!url.isValid() || m_closed)
        co_return std::nullopt;
    QNetworkRequest request(url);
    // The first answer counts, not one the network stored earlier.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Started before the request is made, so connection set-up counts towards the latency.
    QElapsedTimer watch;
    watch.start();
    QPointer<QNetworkReply> reply = m_network.head(request);
    new ProbeWatchdog(reply, m_options.sendTimeout, m_options.receiveTimeout);
    m_running.append(reply);
    if (!reply->isFinished())
        co_await reply.data();
    const qint64 elapsed = watch.elapsed();
    // The reply may have been deleted during the wait, so this comes before m_running or the reply
    // is touched.
    if (!reply)
        co_return std::nullopt;
    m_running.removeAll(reply);
    // Deletion is deferred because this code may be running inside the reply's own finished
    // signal, and the status and error are still read below.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Without an HTTP answer the status converts to 0 and fails the range; an aborted probe also
    // carries an error. A 204 passes, a 404 does not.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        qCDebug(lcWebCodePicker).noquote() << "probe failed:" << url.host() << status << reply->errorString();
        co_return std::nullopt;
    }
    co_return Latency{domain, elapsed};
}

} // namespace vesnor
