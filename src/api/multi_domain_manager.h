#pragma once

#include "api/domain_config.h"
#include "core/lifecycle.h"
#include "core/registry.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace vesnor {

// The API domains with their weights and failure runs. Picks are random in proportion to the weights
// among the domains still available; three failures in a row take a domain out of the picks until a
// success is recorded for it. Nothing is persisted: every start begins with every domain available.
class MultiDomainManager : public QObject, public Lifecycle, public Registered<MultiDomainManager> {
    Q_OBJECT

public:
    // Returns a uniformly distributed integer r with 0 <= r < bound.
    using RandomSource = std::function<int(int bound)>;

    explicit MultiDomainManager(QObject* parent = nullptr);

    // The process-wide instance, registered on first use.
    [[nodiscard]] static MultiDomainManager* instance();

    void clear();
    void addDomain(const QString& domain, int weight);
    [[nodiscard]] std::optional<DomainConfig> getCurrentDomain();
    void recordDomainSuccess(const QString& domain);
    void recordDomainFailure(const QString& domain);

    [[nodiscard]] const QList<DomainConfig>& domains() const { return m_domains; }

    // Tests inject a scripted source to check the walk exactly; an empty function restores the
    // platform generator.
    void setRandomSource(RandomSource source);

    [[nodiscard]] std::optional<DomainConfig> _selectDomainByWeight(const QList<DomainConfig>& records);

private:
    [[nodiscard]] qsizetype indexOf(const QString& domain) const;

    QList<DomainConfig> m_domains; // insertion order decides the walk and the tie-break
    RandomSource m_random;
};

} // namespace vesnor
