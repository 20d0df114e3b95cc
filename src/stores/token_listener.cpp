/*
 * Classifies each token change against the last token seen and calls the matching hook. Starting
 * records the current token and connects to the user store; each later signal goes through
 * _tokenSeen.
 */
#include "stores/token_listener.h"

#include "core/registry.h"
#include "stores/user_store.h"

#include <QObject>

namespace vesnor {

TokenTransition tokenTransition(const QString& last, const QString& next) {
    if (!last.isEmpty() && next.isEmpty())
        return TokenTransition::cleared;
    if (!next.isEmpty() && next != last)
        return TokenTransition::changed;
    return TokenTransition::none;
}

TokenListener::~TokenListener() {
    // The connected lambda holds this, and the context may be another object that lives longer.
    stopTokenListening();
}

void TokenListener::startTokenListening(QObject* context) {
    // A repeated start replaces the old subscription; two of them would both call _tokenSeen for
    // one change.
    stopTokenListening();
    auto* store = Registry::tryFind<UserStore>();
    if (!store) {
        qCWarning(lcUser) << "token listener started before the user store was registered";
        return;
    }
    m_lastToken = store->token();
    m_subscription = QObject::connect(store, &UserStore::tokenChanged, context ? context : store,
                                      [this](const QString& token) { _tokenSeen(token); });
}

void TokenListener::stopTokenListening() {
    if (m_subscription)
        QObject::disconnect(m_subscription);
    m_subscription = {};
}

void TokenListener::_tokenSeen(const QString& token) {
    const TokenTransition transition = tokenTransition(m_lastToken, token);
    // Updated before the hooks run, so a token change caused inside a hook is compared with this
    // token.
    m_lastToken = token;
    switch (transition) {
    case TokenTransition::cleared:
        onTokenCleared();
        break;
    case TokenTransition::changed:
        onTokenChanged();
        break;
    case TokenTransition::none:
        break;
    }
}

} // namespace vesnor
