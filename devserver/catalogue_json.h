#pragma once

#include "devserver/context.h"

#include <QJsonArray>
#include <QJsonObject>

// Writers of the response records, straight from the backend's key tables. They never go through the
// client's record types.
namespace vesnor::devserver::json {

QJsonObject channel(const Channel& c, const Links& links);
QJsonObject microChannel(const MicroChannel& c);
QJsonObject banner(const Banner& b, const Links& links);
QJsonObject session(const Section& s, const Catalogue& cat, const Links& links);
QJsonObject categoryVideo(const Title& t, const Links& links);
QJsonObject searchItem(const Title& t, const Links& links);
QJsonObject discoverItem(const RankCategory& r, const Catalogue& cat, const Links& links);
QJsonObject rankItem(const Title& t, const Links& links);
QJsonObject microVideo(const Title& t, const Links& links);
QJsonObject vodInfo(const Title& t, const Catalogue& cat, const Links& links);
QJsonObject recommendVod(const Title& t, const Links& links);
QJsonObject playUrls(const Episode& e, const Links& links);
QJsonArray resources(const Episode& e, const Links& links);
QJsonObject comment(const QString& id, const Title& t, const QString& content, const QJsonObject& user,
                    int likes, int dislikes, const QDateTime& added);
QJsonObject commentUser(const QString& id, const QString& name, int avatar, const Links& links);
QJsonObject history(const HistoryEntry& h, const Title* t, const Links& links);
QJsonObject user(const Account& a, const Links& links);

// "vod_scroe" and friends carry one decimal: 8 is written 8.0.
QString scoreText(double score);

} // namespace vesnor::devserver::json
