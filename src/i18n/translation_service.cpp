/*
 * Answers lookups from a zh_TW table that is joined from the three area lists on first use and
 * then kept for the life of the process. Only zh_TW reaches the table; another locale gets no
 * answer.
 */
#include "i18n/translation_service.h"

#include "i18n/zh_tw_table.h"

#include <QLoggingCategory>

namespace vesnor {

Q_LOGGING_CATEGORY(lcTranslation, "vesnor.translation")

namespace {

QHash<QString, QString> buildZhTw() {
    QHash<QString, QString> table;
    for (const auto part :
         {i18n::zhTwShellEntries(), i18n::zhTwPlaybackEntries(), i18n::zhTwAccountEntries()}) {
        for (const auto& entry : part) {
            const QString key = QString::fromUtf8(entry.key);
            const QString value = QString::fromUtf8(entry.value);
            // A key kept in two area files is harmless while both agree; when they disagree the
            // screen would depend on file order, so say so.
            const auto existing = table.constFind(key);
            if (existing != table.constEnd() && *existing != value)
                qCWarning(lcTranslation) << "zh_TW rows disagree for" << key;
            // The later row replaces the earlier one: on a disagreement the account entries win
            // over playback, and playback over shell.
            table.insert(key, value);
        }
    }
    return table;
}

} // namespace

const QStringList& TranslationService::supportsLocales() {
    static const QStringList locales{zhCN, zhTW};
    return locales;
}

// The name must match exactly, including case and underscore: "zh-TW" is not supported.
bool TranslationService::isSupported(const QString& locale) {
    return supportsLocales().contains(locale);
}

const QHash<QString, QString>& TranslationService::zhTwTable() {
    // Built once; the initialisation of a local static is also guarded against several threads
    // arriving together.
    static const QHash<QString, QString> table = buildZhTw();
    return table;
}

std::optional<QString> TranslationService::lookup(const QString& locale, const QString& key) {
    if (locale != zhTW)
        return std::nullopt;
    const auto& table = zhTwTable();
    const auto it = table.constFind(key);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace vesnor
