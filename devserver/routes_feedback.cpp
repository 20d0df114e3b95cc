/*
 * Serves the feedback form: its categories, the picture upload, the sending and the account's
 * history. An upload is split by formParts, checked by decoding it, and stored in the state, which
 * yields the id its address is built from. The client then sends that address as feed_pic with the
 * feedback, so the upload has to come first when a picture is wanted. Entries are prepended to the
 * account's feedbacks, and the history lists them in that order.
 */
#include "devserver/context.h"
#include "devserver/route_helpers.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>

#include <algorithm>

// Feedback: the categories, pictures uploaded as multipart forms, sending a feedback and the
// account's earlier ones with the staff's replies.
namespace vesnor::devserver {

namespace {

constexpr qint64 kMaxPictureBytes = 5 * 1024 * 1024;
constexpr qint64 kMaxFormBytes = kMaxPictureBytes + 64 * 1024; // the picture and the form around it

struct Tag {
    const char* id;
    const char* name;
};
constexpr Tag kTags[] = {{"1", "播放问题"}, {"2", "画质问题"}, {"3", "广告问题"},
                         {"4", "功能建议"}, {"5", "账号问题"}, {"6", "其他"}};

// A linear search through kTags, giving nullptr for an unknown id. The result points at a string
// constant, so it stays valid after the call.
const char* tagName(const QString& id)
{
    for (const Tag& tag : kTags)
        if (id == QLatin1String(tag.id))
            return tag.name;
    return nullptr;
}

struct FormPart {
    QByteArray name;
    QByteArray fileName;
    QByteArray body;
};

// Finds one parameter of a header value by cutting it at the semicolons. The name passed in must
// be lower case, because just the header's side is lowered for the comparison. The value keeps its
// case, which matters for a boundary. Surrounding quotes are removed, so name="pic" gives pic, and
// a missing parameter gives an empty array.
QByteArray parameter(const QByteArray& header, const QByteArray& name)
{
    for (QByteArray part : header.split(';')) {
        part = part.trimmed();
        // Matching at the start of the trimmed piece keeps filename= from being taken for name=.
        if (!part.toLower().startsWith(name + '='))
            continue;
        QByteArray value = part.mid(name.size() + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// The parts of a multipart/form-data body; none when it is not one.
std::optional<QList<FormPart>> formParts(const QByteArray& contentType, const QByteArray& body)
{
    const QByteArray boundary = parameter(contentType, "boundary");
    if (boundary.isEmpty() || boundary.size() > 200)
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    QList<FormPart> parts;
    // Whatever stands before the first delimiter is skipped.
    qsizetype at = body.indexOf(delimiter);
    if (at < 0)
        return std::nullopt;
    while (true) {
        // At the top of each pass, at points to the two dashes of a delimiter. What follows it
        // decides: two more dashes end the form, a line break starts another part, and anything
        // else makes the whole body invalid.
        at += delimiter.size();
        if (body.mid(at, 2) == "--")
            return parts; // the closing delimiter
        if (body.mid(at, 2) != "\r\n")
            return std::nullopt;
        at += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        if (headersEnd < 0)
            return std::nullopt;
        FormPart part;
        for (const QByteArray& line : body.mid(at, headersEnd - at).split('\n')) {
            const QByteArray header = line.trimmed();
            if (header.toLower().startsWith("content-disposition:")) {
                part.name = parameter(header, "name");
                part.fileName = parameter(header, "filename");
            }
        }
        // Skips the four bytes of the blank line that ends the headers.
        const qsizetype contentStart = headersEnd + 4;
        // The line break before a delimiter belongs to the delimiter and not to the content, so it
        // is part of the search and is left out of the body. Without that, each picture would gain
        // two bytes. A form that breaks off before its next delimiter is refused whole, and the
        // parts already read are dropped.
        const qsizetype next = body.indexOf("\r\n" + delimiter, contentStart);
        if (next < 0)
            return std::nullopt;
        part.body = body.mid(contentStart, next - contentStart);
        parts.append(part);
        // Steps over the line break so that at is on the dashes again, as the loop expects.
        at = next + 2;
    }
}

QString timeText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The status follows from the reply: "1" as soon as there is a reply text, "0" before. Both times
// are the moment of sending.
QJsonObject historyJson(const FeedbackEntry& f, const Account& a)
{
    return {{"id", QString::number(f.id)},
            {"user_id", QString::number(a.id)},
            {"status", f.reply.isEmpty() ? "0" : "1"},
            {"tag_name", f.tagName},
            {"add_time", timeText(f.added)},
            {"save_time", timeText(f.added)},
            {"feed_cont", f.content},
            {"feed_back", f.reply}};
}

} // namespace

void registerFeedbackRoutes(ApiRouter& router, Context& ctx)
{
    router.add(QStringLiteral("/FeedInfo/feedTag"), {}, [](ApiCall&) {
        QJsonArray tags;
        for (const Tag& tag : kTags)
            tags.append(QJsonObject{{"id", tag.id}, {"tag_name", tag.name}});
        return ApiReply::ok(tags);
    });

    // One picture in the form field "pic": a PNG, JPEG, GIF, BMP or WebP of at most 5 MiB, answered
    // with the address it is served at.
    router.addUpload(
        QStringLiteral("/FeedInfo/upload"), kMaxFormBytes,
        [&ctx](ApiCall& call) {
            const auto parts = formParts(call.request.header("content-type"), call.request.body);
            if (!parts)
                return ApiReply::error(400, QStringLiteral("上传内容无法解析"));
            // A part named pic without a file name is a plain form field and does not count as a
            // picture.
            const auto pic = std::find_if(parts->cbegin(), parts->cend(),
                                          [](const FormPart& p) { return p.name == "pic" && !p.fileName.isEmpty(); });
            if (pic == parts->cend())
                return ApiReply::error(400, QStringLiteral("缺少图片: pic"));
            // The form limit leaves 64 KiB for the wrapping, so a picture slightly over 5 MiB can
            // still arrive here and needs its own check.
            if (pic->body.size() > kMaxPictureBytes)
                return ApiReply::error(400, QStringLiteral("图片不能超过5MB"));
            QBuffer buffer;
            buffer.setData(pic->body);
            QImageReader reader(&buffer);
            // The format is detected from the bytes, whatever type or file name the client gave.
            // Data that is not recognised yields an empty format, which is not in the list. The
            // full decoding runs just for accepted formats and catches pictures that are broken
            // further in.
            const QByteArray format = reader.format().toLower();
            static const QList<QByteArray> accepted = {"png", "jpeg", "jpg", "gif", "bmp", "webp"};
            if (!accepted.contains(format) || reader.read().isNull())
                return ApiReply::error(400, QStringLiteral("请上传图片文件"));
            // The standard media type is image/jpeg, so jpg can't simply be appended like the
            // other names.
            const QByteArray type = format == "jpg" ? QByteArray("image/jpeg") : "image/" + format;
            const qint64 id = ctx.state->addUpload({pic->body, type});
            return ApiReply::ok(QJsonObject{{"url_pic", ctx.links.upload(id)}});
        },
        true);

    router.add(
        QStringLiteral("/FeedInfo/addInfo"),
        {{QStringLiteral("tag_id"), FieldType::NullableText},
         {QStringLiteral("tag"), FieldType::NullableText},
         {QStringLiteral("feed_cont"), FieldType::Text},
         {QStringLiteral("contact_number"), FieldType::Text},
         {QStringLiteral("feed_pic"), FieldType::Text, false},
         {QStringLiteral("version_id"), FieldType::Text},
         {QStringLiteral("app_name"), FieldType::Text}},
        [&ctx](ApiCall& call) {
            Account& me = *call.account;
            if (me.mobile.isEmpty())
                return ApiReply::error(403, QStringLiteral("请先绑定手机号"));
            // The category is settled by tag_id alone. The tag text the client sends along is not
            // read, and the stored name comes from kTags.
            const QString tagId = call.text(QStringLiteral("tag_id"));
            const char* name = tagName(tagId);
            if (!name)
                return ApiReply::error(400, QStringLiteral("反馈类型不存在"));
            const QString content = call.text(QStringLiteral("feed_cont"));
            // Trimming serves this test only; the text is stored as it was sent, and the limit of
            // 150 below counts its outer blanks too.
            if (content.trimmed().isEmpty())
                return ApiReply::error(400, QStringLiteral("请填写反馈内容"));
            if (content.size() > 150)
                return ApiReply::error(400, QStringLiteral("反馈内容不能超过150字"));
            const QString picture = call.text(QStringLiteral("feed_pic"));
            // A picture may be left out, but one that is sent must have an address under this
            // server's own upload path.
            if (call.has(QStringLiteral("feed_pic")) && !picture.startsWith(ctx.links.http + QStringLiteral("/pic/upload/")))
                return ApiReply::error(400, QStringLiteral("图片地址无效"));
            FeedbackEntry entry;
            entry.id = ctx.state->nextFeedbackId();
            entry.tagId = tagId;
            entry.tagName = QString::fromUtf8(name);
            entry.content = content;
            entry.contact = call.text(QStringLiteral("contact_number"));
            entry.picture = picture;
            entry.added = QDateTime::currentDateTime();
            // The staff answer every other feedback of an account at once: its first, third, ...
            if (me.feedbacks.size() % 2 == 0)
                entry.reply = QStringLiteral("感谢您的反馈，我们已收到并会尽快处理。");
            // The size test above has to run before this line, while the count is still that of
            // the earlier entries: 0 gives a reply, 1 none, 2 a reply again.
            me.feedbacks.prepend(entry);
            ctx.changed();
            return ApiReply::ok(QJsonValue::Null);
        },
        true);

    router.add(
        QStringLiteral("/FeedInfo/feedHistory"), {},
        [](ApiCall& call) {
            QJsonArray list;
            for (const FeedbackEntry& f : call.account->feedbacks)
                list.append(historyJson(f, *call.account));
            return ApiReply::ok(list);
        },
        true);
}

} // namespace vesnor::devserver
