#pragma once

#include <QString>

namespace vesnor {

// One API domain with its share of the picks and its run of consecutive failures. Immutable: a change
// is a new record made by copyWith, so the manager can swap whole records in place.
class DomainConfig {
public:
    static constexpr int kMaxFailures = 3;

    DomainConfig(QString domain, int weight, bool isAvailable = true, int failureCount = 0)
        : m_domain(std::move(domain))
        , m_weight(weight < 0 ? 0 : weight)
        , m_isAvailable(isAvailable)
        , m_failureCount(failureCount) {}

    [[nodiscard]] const QString& domain() const { return m_domain; }
    [[nodiscard]] int weight() const { return m_weight; }
    [[nodiscard]] bool isAvailable() const { return m_isAvailable; }
    [[nodiscard]] int failureCount() const { return m_failureCount; }
    [[nodiscard]] int maxFailures() const { return kMaxFailures; }

    [[nodiscard]] DomainConfig copyWith(int failureCount, bool isAvailable) const {
        return DomainConfig(m_domain, m_weight, isAvailable, failureCount);
    }

    bool operator==(const DomainConfig&) const = default;

    [[nodiscard]] QString toString() const {
        return QStringLiteral("DomainConfig(%1, weight %2, %3, failures %4)")
            .arg(m_domain)
            .arg(m_weight)
            .arg(m_isAvailable ? QStringLiteral("available") : QStringLiteral("unavailable"))
            .arg(m_failureCount);
    }

private:
    QString m_domain;
    int m_weight = 0;
    bool m_isAvailable = true;
    int m_failureCount = 0;
};

} // namespace vesnor
