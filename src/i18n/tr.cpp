/*
 * Translates fixed texts and fills in their "@name" placeholders. Both forms of fillPlaceholders
 * share one scanner and differ in the map they look names up in. The scanner goes through the text
 * once, from left to right, into a new string.
 */
#include "i18n/tr.h"

#include <QCoreApplication>

#include <optional>

namespace vesnor {

namespace {

// ASCII only, so a Chinese character directly after a placeholder ends its name.
bool isNameChar(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

template <class Lookup> QString fill(const QString& text, Lookup&& valueOf) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != u'@') {
            out.append(c);
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && isNameChar(text.at(end)))
            ++end;
        const QString name = text.mid(i + 1, end - i - 1);
        // In "第@n集" with n = 3 the name is "n" and the result "第3集". A lone "@" has an empty name
        // and is copied as it stands, like a name without a value.
        if (const auto value = valueOf(name); !name.isEmpty() && value) {
            out.append(*value);
        } else {
            out.append(QStringView(text).mid(i, end - i));
        }
        i = end;
    }
    return out;
}

} // namespace

QString tr(const QString& key) {
    // The context is irrelevant to the client's translator; any constant will do.
    return QCoreApplication::translate("vesnor", key.toUtf8().constData());
}

QString tr(const QString& key, const QHash<QString, QString>& params) {
    // The translation comes first, so the table's key is the text with its placeholders still in
    // it.
    return fillPlaceholders(tr(key), params);
}

QString fillPlaceholders(const QString& text, const QHash<QString, QString>& params) {
    if (params.isEmpty())
        return text;
    return fill(text, [&](const QString& name) -> std::optional<QString> {
        const auto it = params.constFind(name);
        return it == params.constEnd() ? std::nullopt : std::optional<QString>(*it);
    });
}

QString fillPlaceholders(const QString& text, const QVariantMap& params) {
    if (params.isEmpty())
        return text;
    return fill(text, [&](const QString& name) -> std::optional<QString> {
        const auto it = params.constFind(name);
        return it == params.constEnd() ? std::nullopt : std::optional<QString>(it->toString());
    });
}

} // namespace vesnor
