#pragma once

#include "clients/discover_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "discover_models.h"
#include "models/discover.h"
#include "pages/root/content_page.h"
#include "stores/token_listener.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace vesnor {

// The discover page: themed modules and ranking modules, each a grid of cards that open their
// ranking. The content is fetched once it is ready and kept; a page that holds nothing (its first
// fetch failed, say before the guest token existed) fetches again when it is entered again.
class DiscoverController : public QObject,
                           public Lifecycle,
                           public Registered<DiscoverController>,
                           public ContentPage,
                           protected TokenListener {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // Neither themed nor ranking modules: the page says so.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY discoverChanged)
    Q_PROPERTY(DiscoverModuleModel* modules READ modules CONSTANT)

public:
    // No default argument: QML must reach the registered instance through create().
    explicit DiscoverController(QObject* parent);
    ~DiscoverController() override;
    static DiscoverController* create(QQmlEngine*, QJSEngine*);

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] const std::optional<Discover>& discover() const { return m_discover; }
    [[nodiscard]] QList<DiscoverSection> section() const { return m_discover ? m_discover->section : QList<DiscoverSection>(); }
    [[nodiscard]] QList<DiscoverSection> rank() const { return m_discover ? m_discover->rank : QList<DiscoverSection>(); }
    [[nodiscard]] bool isEmpty() const { return section().isEmpty() && rank().isEmpty(); }
    [[nodiscard]] DiscoverModuleModel* modules() { return &m_modules; }

    QCoro::Task<> _fetchDiscoverList();

    // A card opens its ranking on the rank page.
    Q_INVOKABLE void onClickCard(qint64 cateId);

    void onInit() override;
    void onReady() override;
    void onClose() override;
    void enterPage(const QVariant& args) override;

Q_SIGNALS:
    void loadingChanged();
    void discoverChanged();

protected:
    // The guest token that arrives after a failed first fetch brings the content.
    void onTokenChanged() override;

private:
    void _setLoading(bool loading);
    void _setDiscover(std::optional<Discover> discover);

    bool m_loading = true;
    std::optional<Discover> m_discover;
    DiscoverModuleModel m_modules;
    // Bumped by every fetch: only the last one started sets the page.
    quint64 m_fetchSequence = 0;
    DiscoverClient m_client;
};

} // namespace vesnor
