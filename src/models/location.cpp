#include "models/location.h"

#include "models/json_read.h"

#include <QLocale>
#include <QStringList>

namespace vesnor {

using namespace json;

Location Location::fromJson(const QJsonObject& o) {
    Location l;
    l.country = optString(o, QStringLiteral("country"));
    l.countryCode = optString(o, QStringLiteral("countryCode"));
    l.region = optString(o, QStringLiteral("region"));
    l.regionName = optString(o, QStringLiteral("regionName"));
    l.city = optString(o, QStringLiteral("city"));
    l.zip = optString(o, QStringLiteral("zip"));
    l.latitude = optDouble(o, QStringLiteral("lat"));
    l.longitude = optDouble(o, QStringLiteral("lon"));
    l.timezone = optString(o, QStringLiteral("timezone"));
    l.isp = optString(o, QStringLiteral("isp"));
    l.org = optString(o, QStringLiteral("org"));
    l.asNumber = optString(o, QStringLiteral("as"));
    l.ip = optString(o, QStringLiteral("query"));
    return l;
}

QJsonObject Location::toJson() const {
    QJsonObject o;
    put(o, QStringLiteral("country"), country);
    put(o, QStringLiteral("countryCode"), countryCode);
    put(o, QStringLiteral("region"), region);
    put(o, QStringLiteral("regionName"), regionName);
    put(o, QStringLiteral("city"), city);
    put(o, QStringLiteral("zip"), zip);
    put(o, QStringLiteral("lat"), latitude);
    put(o, QStringLiteral("lon"), longitude);
    put(o, QStringLiteral("timezone"), timezone);
    put(o, QStringLiteral("isp"), isp);
    put(o, QStringLiteral("org"), org);
    put(o, QStringLiteral("as"), asNumber);
    put(o, QStringLiteral("query"), ip);
    return o;
}

namespace {

QString show(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
QString show(const std::optional<double>& v) {
    return v ? QString::number(*v, 'g', QLocale::FloatingPointShortest) : QStringLiteral("null");
}

} // namespace

QString Location::toString() const {
    const QStringList parts{
        QStringLiteral("country: ") + show(country),     QStringLiteral("countryCode: ") + show(countryCode),
        QStringLiteral("region: ") + show(region),       QStringLiteral("regionName: ") + show(regionName),
        QStringLiteral("city: ") + show(city),           QStringLiteral("zip: ") + show(zip),
        QStringLiteral("latitude: ") + show(latitude),   QStringLiteral("longitude: ") + show(longitude),
        QStringLiteral("timezone: ") + show(timezone),   QStringLiteral("isp: ") + show(isp),
        QStringLiteral("org: ") + show(org),             QStringLiteral("asNumber: ") + show(asNumber),
        QStringLiteral("ip: ") + show(ip),
    };
    return QStringLiteral("Location(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace vesnor
