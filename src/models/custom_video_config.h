#pragma once

#include "models/record_declare.h"

#include "models/skip_tag.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vesnor {

// The viewer's own skip points for one title; they apply to every episode of it. The list of them is
// kept in storage as a JSON array of the written forms.
struct CustomVideoConfig {
    QString vodId;   // "vod_id", required
    SkipTag skipTag; // "skip_tag", required

    struct Changes {
        std::optional<SkipTag> skipTag{};
    };

    // Throws DecodeError, also when "vod_id" or "skip_tag" is missing.
    static CustomVideoConfig fromJson(const QJsonObject& json);
    static CustomVideoConfig fromMembers(const ::vesnor::rules::Members& members);
    [[nodiscard]] CustomVideoConfig copyWith(const Changes& changes) const;
    [[nodiscard]] rules::OrderedObject toOrdered() const;
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QByteArray toJsonText() const;
    void writeJsonTo(QByteArray& out) const; // toJsonText, appended to out
    void writeJsonTo(QString& out) const;    // the same text as UTF-16
    [[nodiscard]] QString toString() const;
    bool operator==(const CustomVideoConfig&) const = default;

    // The stored list: all records or a DecodeError (bad JSON, not a list, a bad element).
    [[nodiscard]] static QList<CustomVideoConfig> listFromJsonText(const QByteArray& text);
    [[nodiscard]] static QByteArray listToJsonText(const QList<CustomVideoConfig>& list);
    // The same text as a QString, as the preference store keeps it.
    [[nodiscard]] static QString listToJsonString(const QList<CustomVideoConfig>& list);
};

[[nodiscard]] size_t qHash(const CustomVideoConfig& record, size_t seed = 0) noexcept;

} // namespace vesnor
