#pragma once

#include "devserver/catalogue.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

#include <optional>

namespace vesnor::devserver {

// Posters, stills, banners, avatars and covers drawn on request and kept in memory.
class Pictures {
public:
    explicit Pictures(const Catalogue* catalogue) : m_cat(catalogue) {}

    // kind: "poster", "still", "banner", "avatar", "rank", "guide" or "invite"; none for an unknown picture.
    std::optional<QByteArray> jpeg(const QString& kind, qint64 id);
    void clear() { m_cache.clear(); }

private:
    [[nodiscard]] std::optional<QImage> draw(const QString& kind, qint64 id) const;

    const Catalogue* m_cat;
    QHash<QString, QByteArray> m_cache;
};

} // namespace vesnor::devserver
