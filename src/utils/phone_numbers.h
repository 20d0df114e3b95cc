#pragma once

#include <QList>
#include <QString>

namespace vesnor {

// One entry of the calling-code picker.
struct CountryEntry {
    QString code;     // ISO 3166-1 alpha-2 ("HK")
    QString dialCode; // E.164 calling code with "+" ("+852")
    QString name;     // in the region's own language; Chinese names for the four Chinese regions
    bool operator==(const CountryEntry&) const = default;
};

// Phone numbers as the sign-in dialog takes them: the calling code chosen in the picker and the
// digits typed. Validation comes from libphonenumber's metadata, except for mainland China, which
// keeps the dialog's original rule (the number has 9 to 16 characters of phone-number shape; the
// field takes 11 digits).
class PhoneNumbers {
public:
    static constexpr int kMainlandMaxDigits = 11;
    static constexpr int kMaxDigits = 15; // E.164's longest national number

    // Every region libphonenumber knows (and Kosovo), CN and TW first, then by alpha-2 code.
    [[nodiscard]] static const QList<CountryEntry>& countries();
    // The entries whose name, code or calling code contains the text (case-insensitive); all for "".
    [[nodiscard]] static QList<CountryEntry> search(const QString& text);

    // True when the digits are a number the backend can send an SMS to under that calling code:
    // for "+86" the original shape rule; elsewhere a valid mobile number (or one that may be mobile
    // or fixed, where the numbering plan does not tell them apart), of at most 15 digits.
    [[nodiscard]] static bool isValid(const QString& dialCode, const QString& digits);
    // How many digits the phone field takes under that calling code.
    [[nodiscard]] static int maxDigits(const QString& dialCode);
    // The original shape rule on its own (length 9..16 and the phone-number pattern).
    [[nodiscard]] static bool matchesShapeRule(const QString& text);
};

} // namespace vesnor
