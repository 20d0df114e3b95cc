#pragma once

#include "models/record_declare.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vesnor {

namespace rules {
class OrderedObject;
}

// A comment's author.
struct VideoCommentUser {
    std::optional<QString> id;
    std::optional<QString> username;
    std::optional<QString> vip;
    std::optional<QString> vipTime;
    std::optional<QString> pic;

    static VideoCommentUser fromJson(const QJsonObject& json); // throws DecodeError
    static VideoCommentUser fromMembers(const ::vesnor::rules::Members& members);
    [[nodiscard]] rules::OrderedObject toOrdered() const;
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QByteArray toJsonText() const;
    void writeJsonTo(QByteArray& out) const; // toJsonText, appended to out
    void writeJsonTo(QString& out) const;    // the same text as UTF-16
    [[nodiscard]] QString toString() const; // "AppUser(...)"
    bool operator==(const VideoCommentUser&) const = default;

    // The name shown on comments, partly masked with "*" but always as long as the name.
    [[nodiscard]] QString formatUserName() const;
};

// One comment.
struct VideoCommentList {
    std::optional<QString> id;
    std::optional<QString> vodId;
    std::optional<QString> content;
    std::optional<VideoCommentUser> appUser;
    std::optional<QString> like; // shown as "0" when absent
    std::optional<QString> dislike;
    std::optional<QString> number;
    std::optional<QString> addTime;
    std::optional<QString> addDate; // shown on the comment
    std::optional<QString> addDatetime;

    static VideoCommentList fromJson(const QJsonObject& json); // throws DecodeError
    static VideoCommentList fromMembers(const ::vesnor::rules::Members& members);
    [[nodiscard]] rules::OrderedObject toOrdered() const;
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QByteArray toJsonText() const;
    void writeJsonTo(QByteArray& out) const; // toJsonText, appended to out
    void writeJsonTo(QString& out) const;    // the same text as UTF-16
    [[nodiscard]] QString toString() const; // "List(...)"
    bool operator==(const VideoCommentList&) const = default;
};

// The comments of a title ("/Resource/VodComment"), in the order sent.
struct VideoComment {
    QList<VideoCommentList> list;
    qint64 total = 0;

    static VideoComment fromJson(const QJsonObject& json); // throws DecodeError
    static VideoComment fromMembers(const ::vesnor::rules::Members& members);
    [[nodiscard]] rules::OrderedObject toOrdered() const;
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QByteArray toJsonText() const;
    void writeJsonTo(QByteArray& out) const; // toJsonText, appended to out
    void writeJsonTo(QString& out) const;    // the same text as UTF-16
    [[nodiscard]] QString toString() const;

    // Identity of the list, not its elements: two answers read separately stay different values (so a
    // fresh answer always counts as a change), while copies of one value are equal. Two empty lists
    // count as the same.
    bool operator==(const VideoComment& other) const {
        return total == other.total &&
               (list.isSharedWith(other.list) || (list.isEmpty() && other.list.isEmpty()));
    }
};

[[nodiscard]] size_t qHash(const VideoCommentUser& record, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const VideoCommentList& record, size_t seed = 0) noexcept;
// Over total and the list's length only, which is what equal values always share.
[[nodiscard]] size_t qHash(const VideoComment& record, size_t seed = 0) noexcept;

} // namespace vesnor
