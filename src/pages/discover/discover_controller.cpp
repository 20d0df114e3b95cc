/*
 * Loads the discover page and turns it into module rows for the view. onReady() starts the first
 * fetch; enterPage() and a token change ask again only while the page is empty. Each fetch takes a
 * new number from m_fetchSequence, and an answer is used only if its number is still the latest.
 * onClose() raises the number too, so nothing that arrives later is shown.
 */
#include "pages/discover/discover_controller.h"

#include "core/detach.h"
#include "core/errors.h"
#include "core/qml_singleton.h"
#include "pages/root/root_controller.h"

#include <QJSEngine>
#include <QPointer>

namespace vesnor {

namespace {

constexpr int kPosterSlots = 3;

// posters always has 3 entries, padded with empty strings: an item with 2 ranks gives two pictures
// and one empty slot. titles has one entry per rank, so the two lists can differ in length.
DiscoverCardRow cardRow(const DiscoverItem& item) {
    DiscoverCardRow row{item.cateId, item.name, item.backgroundUrl, {}, {}};
    for (int slot = 0; slot < kPosterSlots; ++slot)
        row.posters.append(slot < item.ranks.size() ? item.ranks.at(slot).vodPic : QString());
    for (const DiscoverRank& entry : item.ranks)
        row.titles.append(entry.vodName);
    return row;
}

void appendModules(QList<DiscoverModuleRow>& modules, const QList<DiscoverSection>& sections, bool themed) {
    for (const DiscoverSection& section : sections) {
        DiscoverModuleRow module{section.name, themed, {}};
        for (const DiscoverItem& item : section.list)
            module.cards.append(cardRow(item));
        modules.append(std::move(module));
    }
}

} // namespace

DiscoverController::DiscoverController(QObject* parent) : QObject(parent) {}

DiscoverController::~DiscoverController() = default;

DiscoverController* DiscoverController::create(QQmlEngine*, QJSEngine*) {
    return registeredForQml<DiscoverController>();
}

void DiscoverController::onInit() {
    if (auto* root = Registry::tryFind<RootController>())
        root->setPage(RootPageIndex::discover, this);
    startTokenListening(this);
}

void DiscoverController::onReady() { detach(_fetchDiscoverList()); }

void DiscoverController::onClose() {
    stopTokenListening();
    ++m_fetchSequence;
    // Takes back the pointer that onInit() handed to the root controller, so the root is not left
    // with a page that has closed.
    if (auto* root = Registry::tryFind<RootController>())
        root->setPage(RootPageIndex::discover, nullptr);
}

void DiscoverController::enterPage(const QVariant&) {
    // The loading check keeps entering the page from sending a second request while the first one
    // is on its way.
    if (!m_loading && isEmpty())
        detach(_fetchDiscoverList());
}

// Also while a fetch is on its way: it was sent without the new token and may well fail. The newer
// fetch makes its answer stale.
void DiscoverController::onTokenChanged() {
    if (isEmpty())
        detach(_fetchDiscoverList());
}

QCoro::Task<> DiscoverController::_fetchDiscoverList() {
    // The controller may be destroyed during the wait; the guard, a local of the coroutine, still
    // tells afterwards whether members can be touched.
    QPointer<DiscoverController> guard(this);
    const quint64 sequence = ++m_fetchSequence;
    _setLoading(true);
    auto request = m_client.discoverIndex();
    std::optional<CallResult<Discover>> result;
    try {
        result = co_await std::move(request);
    } catch (...) {
        // A decoding error leaves the content as it was and goes on to the crash path.
        if (guard && sequence == m_fetchSequence)
            _setLoading(false);
        throw;
    }
    // The guard is tested first, since reading m_fetchSequence needs a living controller. A newer
    // fetch looks after the loading flag itself.
    if (!guard || sequence != m_fetchSequence)
        co_return;
    // A failed call keeps the content already shown; while the page is still empty, the next
    // enterPage() tries again.
    if (result->isSuccess())
        _setDiscover(std::move(*result).take());
    _setLoading(false);
}

void DiscoverController::onClickCard(qint64 cateId) {
    if (auto* root = Registry::tryFind<RootController>())
        root->selectRank(cateId);
}

void DiscoverController::_setLoading(bool loading) {
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void DiscoverController::_setDiscover(std::optional<Discover> discover) {
    if (m_discover == discover)
        return;
    m_discover = std::move(discover);
    QList<DiscoverModuleRow> modules;
    // Themed sections come ahead of the ranks, and the model is filled before discoverChanged() so
    // that its handlers find the new rows.
    appendModules(modules, section(), true);
    appendModules(modules, rank(), false);
    m_modules.setModules(modules);
    Q_EMIT discoverChanged();
}

} // namespace vesnor
