#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace vesnor {

// The translation tables and the locales the client can show. Keys are the Simplified Chinese texts
// the code is written with, so zh_CN needs no table: every key stands for itself.
class TranslationService {
public:
    static inline const QString zhCN = QStringLiteral("zh_CN");
    static inline const QString zhTW = QStringLiteral("zh_TW");

    // In the order the language dialog lists them; the first one is the default.
    [[nodiscard]] static const QStringList& supportsLocales();
    [[nodiscard]] static bool isSupported(const QString& locale);

    // The displayed text for key under locale, or nothing when the table has no row for it (the
    // caller then shows the key). zh_CN never has rows.
    [[nodiscard]] static std::optional<QString> lookup(const QString& locale, const QString& key);

    // The whole zh_TW table, key to displayed text.
    [[nodiscard]] static const QHash<QString, QString>& zhTwTable();
};

} // namespace vesnor
