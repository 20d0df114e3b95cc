#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vesnor {

// One candidate address of a single-game channel.
struct WebCode {
    std::optional<QString> domain; // a usable http(s) address
    std::optional<QString> codeRules;

    static WebCode fromJson(const QJsonObject& json); // throws DecodeError on a wrong type
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const WebCode&) const = default;
};

// One top-level entry of the side bar. The backend's "type" decides the kind: "game" channels open an
// external guide page, "oneGame" channels a web game picked from several addresses, all others the
// channel home page.
struct Channel {
    enum class Kind { plain, game, oneGame };

    Kind kind = Kind::plain;
    std::optional<qint64> pid; // 0 counts as no id
    std::optional<qint64> tId;
    std::optional<qint64> isShowMirel;
    std::optional<QString> name;
    std::optional<QString> type;
    // Game channels only.
    std::optional<QString> extra;
    std::optional<QString> oneGuidePic;
    // Single-game channels only.
    QList<WebCode> webCodes;

    static Channel fromJson(const QJsonObject& json); // throws DecodeError on a wrong type
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] bool isGame() const { return kind == Kind::game; }
    [[nodiscard]] bool isOneGame() const { return kind == Kind::oneGame; }
    bool operator==(const Channel&) const = default;
};

// One short-drama sub-channel, listed in the side bar's flyout.
struct MicroChannel {
    qint64 type = 0; // the short-drama type sent when listing its dramas
    QString name;
    std::optional<QString> displayButtonText;

    static MicroChannel fromJson(const QJsonObject& json); // throws DecodeError on a wrong type
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const MicroChannel&) const = default;
};

} // namespace vesnor
