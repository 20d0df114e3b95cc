/*
 * Builds the list behind the calling-code picker, filters it by typed text, and decides whether
 * typed digits are acceptable under the chosen code. The list joins libphonenumber's regions and
 * calling codes with names from a fixed table or Qt's locale data; it is built on first use and
 * then shared. Validation splits on the dial code: "+86" is judged by a pattern alone, other codes
 * pass libphonenumber's parse, validity and type checks in turn.
 */
#include "utils/phone_numbers.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <set>
#include <string>

namespace vesnor {

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

const QString kMainland = QStringLiteral("+86");

// The picker's own names for the Chinese regions, whatever the locale data calls them.
const QHash<QString, QString>& chineseNames() {
    static const QHash<QString, QString> names{{QStringLiteral("CN"), QStringLiteral("中国大陆")},
                                               {QStringLiteral("HK"), QStringLiteral("中國香港")},
                                               {QStringLiteral("MO"), QStringLiteral("中國澳門")},
                                               {QStringLiteral("TW"), QStringLiteral("中國臺灣")}};
    return names;
}

// Where Qt's guess of a region's language (the first language with a locale there) is a minority
// language, the language most people there read.
QLocale::Language mainLanguage(QLocale::Territory territory) {
    switch (territory) {
    case QLocale::UnitedStates:
    case QLocale::UnitedKingdom:
    case QLocale::Nigeria:
    case QLocale::PapuaNewGuinea:
    case QLocale::Zambia:
        return QLocale::English;
    case QLocale::Paraguay:
        return QLocale::Spanish;
    default:
        return QLocale::AnyLanguage;
    }
}

QString nativeName(const QString& code) {
    if (const auto it = chineseNames().constFind(code); it != chineseNames().constEnd())
        return *it;
    const QLocale::Territory territory = QLocale::codeToTerritory(code);
    if (territory == QLocale::AnyTerritory)
        return code;
    const QLocale locale(mainLanguage(territory), territory);
    // QLocale falls back to another locale when it has no data for the pair, so the territory is
    // compared first; without that, a region could carry another region's name.
    const QString native = locale.territory() == territory ? locale.nativeTerritoryName() : QString();
    // Regions without locale data of their own are named in English.
    return native.isEmpty() ? QLocale::territoryToString(territory) : native;
}

QList<CountryEntry> buildCountries() {
    const PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    std::set<std::string> regions;
    util->GetSupportedRegions(&regions);
    regions.insert("XK"); // Kosovo (+383) is missing from older metadata
    QList<CountryEntry> entries;
    for (const std::string& region : regions) {
        int callingCode = util->GetCountryCodeForRegion(region);
        if (region == "XK" && callingCode == 0)
            callingCode = 383;
        // libphonenumber answers 0 for a region it has no calling code for; such an entry could
        // not be dialled.
        if (callingCode == 0)
            continue;
        const QString code = QString::fromStdString(region);
        entries.append({code, QStringLiteral("+%1").arg(callingCode), nativeName(code)});
    }
    // CN ranks 0, TW 1 and the rest 2, so the alpha-2 code decides only within the last group, as
    // in AD before AE.
    const auto rank = [](const CountryEntry& entry) {
        return entry.code == QLatin1String("CN") ? 0 : entry.code == QLatin1String("TW") ? 1 : 2;
    };
    std::stable_sort(entries.begin(), entries.end(), [&rank](const CountryEntry& a, const CountryEntry& b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : a.code < b.code;
    });
    return entries;
}

bool digitsOnly(const QString& text) {
    // The empty check is needed because all_of is true for an empty range. The explicit range
    // admits ASCII digits only, where QChar::isDigit would also take those of other scripts.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

const QList<CountryEntry>& PhoneNumbers::countries() {
    static const QList<CountryEntry> entries = buildCountries();
    return entries;
}

QList<CountryEntry> PhoneNumbers::search(const QString& text) {
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return countries();
    QList<CountryEntry> found;
    for (const CountryEntry& entry : countries()) {
        // Matches anywhere in the field, so "44" finds "+44" and also "+244".
        if (entry.name.contains(wanted, Qt::CaseInsensitive) || entry.code.contains(wanted, Qt::CaseInsensitive)
            || entry.dialCode.contains(wanted))
            found.append(entry);
    }
    return found;
}

bool PhoneNumbers::matchesShapeRule(const QString& text) {
    // "(010) 1234-5678" passes with 15 characters: the bracketed group takes "(010)", the tail the
    // rest. The brackets need not pair up, but none may follow the first group.
    static const QRegularExpression shape(QStringLiteral("^[+]*[(]{0,1}[0-9]{1,4}[)]{0,1}[-\\s\\./0-9]*$"));
    return text.size() >= 9 && text.size() <= 16 && shape.match(text).hasMatch();
}

bool PhoneNumbers::isValid(const QString& dialCode, const QString& digits) {
    if (dialCode == kMainland)
        return matchesShapeRule(digits);
    // The "+" is required because, with region "ZZ", Parse can tell the region only from a number
    // in international form.
    if (!digitsOnly(digits) || digits.size() > kMaxDigits || !dialCode.startsWith(QLatin1Char('+')))
        return false;
    const PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    // "ZZ": the region follows from the calling code in the text (several regions share "+1").
    const std::string text = (dialCode + digits).toStdString();
    if (util->Parse(text, "ZZ", &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return false;
    // Parsing only shows that the text can be read as a number; this checks it against the
    // numbering plan of its region.
    if (!util->IsValidNumber(number))
        return false;
    const PhoneNumberUtil::PhoneNumberType type = util->GetNumberType(number);
    return type == PhoneNumberUtil::MOBILE || type == PhoneNumberUtil::FIXED_LINE_OR_MOBILE;
}

int PhoneNumbers::maxDigits(const QString& dialCode) {
    return dialCode == kMainland ? kMainlandMaxDigits : kMaxDigits;
}

} // namespace vesnor
