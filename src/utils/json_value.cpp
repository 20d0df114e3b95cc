/*
 * Parses JSON text into a flat list of tokens that point into the original bytes, so a text is
 * decoded only when a caller asks for it. parse() runs the Tokenizer first and hands the same
 * bytes to QJsonDocument when it refuses them. A Value therefore stands either on a tape and a
 * token index or, with no tape, on a QJsonValue, and its readers branch on that first. Arrays and
 * objects are walked through each token's next index, which skips nested content. The tape must
 * outlive such walks; parse(), elements() and member() pass on shared ownership through m_owner.
 */
#include "utils/json_value.h"

#include <QJsonDocument>

#include <cmath>
#include <cstring>

namespace vesnor::json {

namespace {

// True and false are kinds of their own, so a literal is known from its token without looking at
// the bytes again.
enum class Kind : quint8 { null, falseValue, trueValue, number, string, array, object };

// Texts: escaped (has a backslash), nonAscii (has bytes above 0x7f). Numbers: simple (a plain integer
// of at most 18 digits, which always fits in 64 bits).
constexpr quint8 escaped = 1;
constexpr quint8 nonAscii = 2;
// Shares the value 1 with escaped, so a flag means something only together with the token's kind.
constexpr quint8 simple = 1;

// Deeper answers go to QJsonDocument, which has its own limit.
constexpr int maxDepth = 256;

} // namespace

// One value of the text: where it lies, and for containers how many elements or members follow and
// which token comes after the container. An object's members are its key (a text) and its value.
struct Token {
    Kind kind;
    quint8 flags;
    quint32 start;  // texts: the first byte after the quote; others: the first byte
    quint32 length; // texts: up to the closing quote; containers: through the closing bracket
    quint32 next;   // the token after this value
    quint32 count;  // containers: elements or members
};

// Tokens lie in document order, a container directly before its contents, with the root at index
// 0. For [1,{"a":2}] they are the array, 1, the object, the key a, and 2; the object (token 2) has
// count 1 and next 5, the array count 2 and next 5. The tokens hold offsets, so bytes must not
// change once they are listed.
class Tape {
public:
    QByteArray bytes;
    std::vector<Token> tokens;

    [[nodiscard]] const char* at(quint32 offset) const { return bytes.constData() + offset; }
    [[nodiscard]] QString text(const Token& t) const;
    [[nodiscard]] QJsonValue number(const Token& t) const;
    // Wraps the bytes without copying them, so the result is valid only while this tape's bytes
    // are.
    [[nodiscard]] QByteArray span(const Token& t) const { return QByteArray::fromRawData(at(t.start), t.length); }
};

namespace {

// Bytes that may stand in a text as they are, and end no plain run.
struct PlainBytes {
    // Starts out false, so control characters and bytes from 0x80 up end a run and get a closer
    // look in string().
    bool table[256] = {};
    constexpr PlainBytes() {
        for (int c = 0x20; c < 0x80; ++c)
            table[c] = c != '"' && c != '\\';
    }
};
constexpr PlainBytes plainBytes;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whether QJsonDocument takes the number for an integer first: no exponent and a fraction of zeros.
bool readAsInteger(const char* s, qsizetype n) {
    // Expects text whose number grammar is already checked, so signs and digits before the point
    // pass unexamined. 12 and 1.00 give true, 1.5 and 1e2 give false.
    bool fraction = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] == 'e' || s[i] == 'E')
            return false;
        if (s[i] == '.')
            fraction = true;
        else if (fraction && s[i] != '0')
            return false;
    }
    return true;
}

// A whole double that a 64-bit integer holds exactly is kept as one, as QJsonDocument keeps it.
bool wholeInteger(double d, qint64* out) {
    // The upper bound is exclusive because 2^63 is a double but no qint64, while -2^63 fits. The
    // range test has to precede the cast, which is undefined for values out of range.
    if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0 || d != std::trunc(d))
        return false;
    *out = static_cast<qint64>(d);
    return true;
}

// Checks the bytes and lists their tokens. Refuses (false) whatever is not the plain form: the
// caller then lets QJsonDocument read the text.
class Tokenizer {
public:
    // m_p is initialised from m_begin, so m_begin must stay declared before it. The pointers go
    // into the tape's bytes, which must not be modified while this runs.
    Tokenizer(Tape& tape)
        : m_tape(tape), m_begin(tape.bytes.constData()), m_p(m_begin), m_end(m_begin + tape.bytes.size()) {}

    bool run() {
        // Keeps every offset and length below 2^31: they fit in quint32, and Object can use the
        // top bit of a key's length as a flag.
        if (m_tape.bytes.size() >= 0x7fffffff)
            return false;
        // A guess of one token per 12 bytes to save reallocations; the vector still grows when
        // there are more.
        m_tape.tokens.reserve(static_cast<size_t>(m_tape.bytes.size() / 12 + 4));
        skipSpace();
        // Only an object or an array is taken as the root; a bare scalar or empty input is left to
        // QJsonDocument.
        if (m_p == m_end || (*m_p != '{' && *m_p != '['))
            return false;
        if (!value(0))
            return false;
        skipSpace();
        // Anything but white space after the root refuses the whole text.
        return m_p == m_end;
    }

private:
    void skipSpace() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    quint32 offset() const { return static_cast<quint32>(m_p - m_begin); }

    // Setting next to index + 1 is already right for scalars and keys. container() fills in
    // length, count and next once it has seen its end.
    quint32 push(Kind kind, quint8 flags, quint32 start, quint32 length) {
        const auto index = static_cast<quint32>(m_tape.tokens.size());
        m_tape.tokens.push_back({kind, flags, start, length, index + 1, 0});
        return index;
    }

    bool literal(const char* word, qsizetype n, Kind kind) {
        // Compares just the word itself; in truex the x is refused afterwards by the container,
        // which expects a comma or its closing bracket.
        if (m_end - m_p < n || std::memcmp(m_p, word, static_cast<size_t>(n)) != 0)
            return false;
        push(kind, 0, offset(), static_cast<quint32>(n));
        m_p += n;
        return true;
    }

    bool value(int depth) {
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '{':
            return container(depth, Kind::object, '}');
        case '[':
            return container(depth, Kind::array, ']');
        case '"':
            return string();
        case 't':
            return literal("true", 4, Kind::trueValue);
        case 'f':
            return literal("false", 5, Kind::falseValue);
        case 'n':
            return literal("null", 4, Kind::null);
        default:
            // Takes every other first character, so stray ones such as ] after a trailing comma
            // are refused there for lack of a digit.
            return number();
        }
    }

    bool container(int depth, Kind kind, char close) {
        // The root has depth 0, so 256 nested containers pass and the 257th is refused. This also
        // bounds the recursion between value() and container().
        if (depth >= maxDepth)
            return false;
        const quint32 start = offset();
        // Pushed before the contents so that the first element or key lands at index + 1, where
        // the readers look for it.
        const quint32 index = push(kind, 0, start, 0);
        ++m_p;
        skipSpace();
        quint32 count = 0;
        // The closing bracket is accepted here only for an empty container. After a comma the loop
        // demands another element, so [1,] is refused.
        if (m_p < m_end && *m_p == close) {
            ++m_p;
        } else {
            while (true) {
                if (kind == Kind::object) {
                    // The key's token goes right before its value's token; Object depends on
                    // finding the value at key + 1.
                    if (m_p == m_end || *m_p != '"' || !string())
                        return false;
                    skipSpace();
                    if (m_p == m_end || *m_p != ':')
                        return false;
                    ++m_p;
                    skipSpace();
                }
                if (!value(depth + 1))
                    return false;
                ++count;
                skipSpace();
                if (m_p == m_end)
                    return false;
                if (*m_p == close) {
                    ++m_p;
                    break;
                }
                if (*m_p != ',')
                    return false;
                ++m_p;
                skipSpace();
            }
        }
        // Looked up by index only now, because pushing the contents may have reallocated the
        // vector and would have left an earlier reference dangling.
        Token& t = m_tape.tokens[index];
        t.length = offset() - start;
        t.count = count;
        // The contents are all pushed by now, so the list's size is the index of whatever follows
        // this container.
        t.next = static_cast<quint32>(m_tape.tokens.size());
        return true;
    }

    // Expects m_p on the opening quote. The token covers the raw bytes between the quotes, escapes
    // undecoded; the flags tell Tape::text() how much decoding is needed.
    bool string() {
        ++m_p; // the opening quote
        const quint32 start = offset();
        quint8 flags = 0;
        while (true) {
            while (m_p < m_end && plainBytes.table[static_cast<uchar>(*m_p)])
                ++m_p;
            if (m_p == m_end)
                return false;
            const auto c = static_cast<uchar>(*m_p);
            if (c == '"')
                break;
            if (c == '\\') {
                flags |= escaped;
                if (!escape())
                    return false;
            } else if (c >= 0x80) {
                flags |= nonAscii;
                if (!utf8())
                    return false;
            } else {
                return false; // a control character
            }
        }
        push(Kind::string, flags, start, offset() - start);
        ++m_p; // the closing quote
        return true;
    }

    bool escape() {
        if (m_end - m_p < 2)
            return false;
        switch (m_p[1]) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            m_p += 2;
            return true;
        case 'u':
            if (m_end - m_p < 6)
                return false;
            for (int i = 2; i < 6; ++i)
                if (hexValue(m_p[i]) < 0)
                    return false;
            m_p += 6;
            return true;
        default:
            return false;
        }
    }

    // One well-formed UTF-8 sequence of a scalar value that is not a noncharacter.
    bool utf8() {
        const auto* s = reinterpret_cast<const uchar*>(m_p);
        const qsizetype left = m_end - m_p;
        const uchar b = s[0];
        int n = 0;
        char32_t cp = 0;
        char32_t min = 0;
        // Lead bytes 0xc0 and 0xc1 could only begin overlong forms, so the two-byte range starts
        // at 0xc2.
        if (b >= 0xc2 && b <= 0xdf) {
            n = 2, cp = b & 0x1f, min = 0x80;
        } else if (b >= 0xe0 && b <= 0xef) {
            n = 3, cp = b & 0x0f, min = 0x800;
        } else if (b >= 0xf0 && b <= 0xf4) {
            n = 4, cp = b & 0x07, min = 0x10000;
        } else {
            return false;
        }
        if (left < n)
            return false;
        for (int i = 1; i < n; ++i) {
            if ((s[i] & 0xc0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i] & 0x3f);
        }
        // Refuses overlong forms (cp below min), values past U+10FFFF, surrogates and
        // noncharacters. The last mask ignores the plane and the lowest bit, so it catches U+FFFE
        // and U+FFFF as well as U+1FFFE and U+1FFFF.
        if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff) || (cp >= 0xfdd0 && cp <= 0xfdef) ||
            (cp & 0xfffe) == 0xfffe)
            return false;
        m_p += n;
        return true;
    }

    bool number() {
        const char* s = m_p;
        if (m_p < m_end && *m_p == '-')
            ++m_p;
        const char* digits = m_p;
        // A leading zero stands alone: for 012 the token is just 0, and the container then refuses
        // the 1 that follows.
        if (m_p < m_end && *m_p == '0') {
            ++m_p;
        } else if (m_p < m_end && *m_p >= '1' && *m_p <= '9') {
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        } else {
            return false;
        }
        const qsizetype integerDigits = m_p - digits;
        bool plain = true;
        if (m_p < m_end && *m_p == '.') {
            plain = false;
            ++m_p;
            if (m_p == m_end || !isDigit(*m_p))
                return false;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            plain = false;
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p == m_end || !isDigit(*m_p))
                return false;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        const auto length = static_cast<quint32>(m_p - s);
        // The largest 18-digit number, 999999999999999999, is below 2^63 (about 9.22e18); with 19
        // digits a number may overflow, so it takes the checked path.
        const bool small = plain && integerDigits <= 18;
        if (!small) {
            // Exactly the conversions QJsonDocument makes; a number it refuses is left to it.
            const QByteArray text = QByteArray::fromRawData(s, length);
            bool ok = false;
            if (readAsInteger(s, length))
                (void)text.toLongLong(&ok);
            // Also reached when an integer overflows 64 bits or is written like 1.0, which
            // toLongLong does not read. A number too large for a double, such as 1e999, fails here
            // too and refuses the whole text.
            if (!ok)
                (void)text.toDouble(&ok);
            if (!ok)
                return false;
        }
        push(Kind::number, small ? simple : 0, static_cast<quint32>(s - m_begin), length);
        return true;
    }

    Tape& m_tape;
    const char* m_begin;
    const char* m_p;
    const char* m_end;
};

} // namespace

QString Tape::text(const Token& t) const {
    const char* s = at(t.start);
    // Without escapes the bytes convert in one go; pure ASCII takes the Latin-1 route, which needs
    // no UTF-8 decoding.
    if (!(t.flags & escaped))
        return t.flags & nonAscii ? QString::fromUtf8(s, t.length) : QString::fromLatin1(s, t.length);
    QString out;
    // Enough for the whole result, since neither UTF-8 nor an escape yields more UTF-16 units than
    // it has bytes.
    out.reserve(t.length);
    const char* end = s + t.length;
    // Start of the bytes not yet copied. They are appended as one run when an escape or the end is
    // reached, which keeps multi-byte sequences whole; no byte of such a sequence equals a
    // backslash.
    const char* run = s;
    while (s < end) {
        if (*s != '\\') {
            ++s;
            continue;
        }
        if (s > run)
            out += QString::fromUtf8(run, s - run);
        const char e = s[1];
        switch (e) {
        case 'b':
            out += QChar(0x08);
            break;
        case 'f':
            out += QChar(0x0c);
            break;
        case 'n':
            out += QChar(0x0a);
            break;
        case 'r':
            out += QChar(0x0d);
            break;
        case 't':
            out += QChar(0x09);
            break;
        case 'u': {
            char16_t unit = 0;
            for (int i = 2; i < 6; ++i)
                unit = static_cast<char16_t>((unit << 4) | hexValue(s[i]));
            // Each escape is one UTF-16 unit, as QJsonDocument keeps it (a lone surrogate too).
            out += QChar(unit);
            // Skips the four hex digits; the common step below skips the backslash and the letter,
            // six bytes in all.
            s += 4;
            break;
        }
        default: // '"', '\\', '/'
            out += QLatin1Char(e);
            break;
        }
        s += 2;
        run = s;
    }
    if (s > run)
        out += QString::fromUtf8(run, s - run);
    return out;
}

QJsonValue Tape::number(const Token& t) const {
    const char* s = at(t.start);
    // Plain sum of digits, with no overflow check because the flag guarantees at most 18 of them.
    // -0 comes out as integer 0.
    if (t.flags & simple) {
        const bool negative = *s == '-';
        qint64 n = 0;
        for (quint32 i = negative ? 1 : 0; i < t.length; ++i)
            n = n * 10 + (s[i] - '0');
        return QJsonValue(negative ? -n : n);
    }
    const QByteArray text = span(t);
    bool ok = false;
    // Integers come first to keep all their digits: 9007199254740993 would lose its last digit as
    // a double. 1.0 fails toLongLong, is read as a double and becomes the integer 1 through
    // wholeInteger().
    if (readAsInteger(s, t.length)) {
        const qlonglong n = text.toLongLong(&ok);
        if (ok)
            return QJsonValue(static_cast<qint64>(n));
    }
    const double d = text.toDouble(&ok);
    qint64 whole = 0;
    return wholeInteger(d, &whole) ? QJsonValue(whole) : QJsonValue(d);
}

// ---- Value -----------------------------------------------------------------------------------------

QJsonValue::Type Value::type() const {
    if (!m_tape)
        return m_json.type();
    switch (m_tape->tokens[m_at].kind) {
    case Kind::null:
        return QJsonValue::Null;
    case Kind::falseValue:
    case Kind::trueValue:
        return QJsonValue::Bool;
    case Kind::number:
        return QJsonValue::Double;
    case Kind::string:
        return QJsonValue::String;
    case Kind::array:
        return QJsonValue::Array;
    case Kind::object:
        return QJsonValue::Object;
    }
    return QJsonValue::Undefined;
}

// No conversion takes place: a number or a text gives defaultValue, as with QJsonValue.
bool Value::toBool(bool defaultValue) const {
    if (!m_tape)
        return m_json.toBool(defaultValue);
    const Kind kind = m_tape->tokens[m_at].kind;
    return kind == Kind::trueValue ? true : kind == Kind::falseValue ? false : defaultValue;
}

double Value::toDouble(double defaultValue) const {
    if (!m_tape)
        return m_json.toDouble(defaultValue);
    const Token& t = m_tape->tokens[m_at];
    return t.kind == Kind::number ? m_tape->number(t).toDouble(defaultValue) : defaultValue;
}

// A number with a fraction, such as 1.5, gives defaultValue, while 1.0 and 1e3 give 1 and 1000
// because Tape::number() keeps whole doubles as integers.
qint64 Value::toInteger(qint64 defaultValue) const {
    if (!m_tape)
        return m_json.toInteger(defaultValue);
    const Token& t = m_tape->tokens[m_at];
    return t.kind == Kind::number ? m_tape->number(t).toInteger(defaultValue) : defaultValue;
}

QString Value::toString() const {
    if (!m_tape)
        return m_json.toString();
    const Token& t = m_tape->tokens[m_at];
    return t.kind == Kind::string ? m_tape->text(t) : QString();
}

QJsonObject Value::toObject() const {
    if (!m_tape)
        return m_json.toObject();
    const Token& t = m_tape->tokens[m_at];
    // Parses the object's own bytes anew on every call, so member() or Object is cheaper for
    // reading single members.
    return t.kind == Kind::object ? QJsonDocument::fromJson(m_tape->span(t)).object() : QJsonObject();
}

QJsonArray Value::toArray() const {
    if (!m_tape)
        return m_json.toArray();
    const Token& t = m_tape->tokens[m_at];
    return t.kind == Kind::array ? QJsonDocument::fromJson(m_tape->span(t)).array() : QJsonArray();
}

QJsonValue Value::toJsonValue() const {
    if (!m_tape)
        return m_json;
    const Token& t = m_tape->tokens[m_at];
    switch (t.kind) {
    case Kind::null:
        return QJsonValue(QJsonValue::Null);
    case Kind::falseValue:
        return QJsonValue(false);
    case Kind::trueValue:
        return QJsonValue(true);
    case Kind::number:
        return m_tape->number(t);
    case Kind::string:
        return QJsonValue(m_tape->text(t));
    case Kind::array:
        return toArray();
    case Kind::object:
        return toObject();
    }
    return QJsonValue(QJsonValue::Undefined);
}

Array Value::elements() const {
    if (!m_tape)
        return m_json.isArray() ? Array(m_json.toArray()) : Array();
    const Token& t = m_tape->tokens[m_at];
    Array array;
    // Any other kind leaves the array without a tape. For an empty array m_first may lie past the
    // last token, so it must not be read when m_size is 0.
    if (t.kind == Kind::array) {
        array.m_tape = m_tape;
        array.m_first = m_at + 1;
        array.m_size = t.count;
        array.m_owner = m_owner;
    }
    return array;
}

// Indexes the object afresh on each call; for many keys, one Object kept by the caller saves that
// work.
Value Value::member(QStringView key) const {
    if (!m_tape)
        return m_json.isObject() ? Value(m_json.toObject().value(key)) : Value();
    if (m_tape->tokens[m_at].kind != Kind::object)
        return Value();
    if (!Object::plainKeys(*this))
        return Value(toObject().value(key));
    Value found = Object(*this).value(key);
    // Object hands out values with only a tape pointer, so the owner is added here to keep the
    // tape alive beyond this Value.
    if (found.m_tape)
        found.m_owner = m_owner;
    return found;
}

// ---- Array -----------------------------------------------------------------------------------------

Value Array::const_iterator::operator*() const {
    // Passes on the tape pointer but no owner, so the tape must be kept alive by the array or
    // another holder.
    if (m_array->m_tape)
        return Value(m_array->m_tape, m_at);
    return Value(m_array->m_json.at(m_index));
}

Array::const_iterator& Array::const_iterator::operator++() {
    // Jumps over nested content: in [[1,2],3] the inner array is token 1 and its next is 4, the
    // token of 3.
    if (m_array->m_tape)
        m_at = m_array->m_tape->tokens[m_at].next;
    ++m_index;
    return *this;
}

Array::const_iterator Array::begin() const {
    const_iterator it;
    // The iterator points at this Array object, which must outlive it.
    it.m_array = this;
    it.m_at = m_first;
    return it;
}

Array::const_iterator Array::end() const {
    const_iterator it;
    it.m_array = this;
    // Leaves m_at unset, as no token need exist past the last element; the end is known by index
    // alone.
    it.m_index = m_size;
    return it;
}

// ---- Object ----------------------------------------------------------------------------------------

bool Object::plainKeys(const Value& value) {
    // Needs a value on a tape whose token is an object; member() checks both before calling.
    const Tape* tape = value.tape();
    const Token& object = tape->tokens[value.token()];
    quint32 at = value.token() + 1;
    for (quint32 i = 0; i < object.count; ++i) {
        if (tape->tokens[at].flags & escaped)
            return false;
        // From the key at at, the value is at + 1, and that value's next is the following key,
        // however deep the value nests.
        at = tape->tokens[at + 1].next;
    }
    return true;
}

// Needs a tape-backed object token. Keys are kept undecoded, so lookups are right only for objects
// that pass plainKeys().
Object::Object(const Value& value) : m_tape(value.tape()) {
    const Token& object = m_tape->tokens[value.token()];
    m_members.reserve(object.count);
    // Keys seen, by length and end characters: a repeat of these is checked exactly.
    quint64 seen[4] = {};
    quint32 at = value.token() + 1;
    for (quint32 i = 0; i < object.count; ++i) {
        const Token& key = m_tape->tokens[at];
        // The top bit of keyLength marks a non-ASCII key; it is free because the Tokenizer refuses
        // texts of 2^31 - 1 bytes or more.
        const Member member{key.start, key.length | (key.flags & nonAscii ? 0x80000000u : 0), at + 1};
        const char* text = m_tape->at(key.start);
        // For the key id: 2 * 31 + 105 * 7 + 100 = 897, and 897 & 255 = 129, which is bit 1 of
        // seen[2]. Equal keys share a bucket, so no repeat is missed; different keys that collide
        // only cost the exact comparison. An empty key skips the character reads.
        const unsigned bucket =
            (key.length * 31u + (key.length ? uchar(text[0]) * 7u + uchar(text[key.length - 1]) : 0u)) & 255u;
        if (!m_duplicates && (seen[bucket >> 6] & (quint64(1) << (bucket & 63)))) {
            for (const Member& earlier : m_members)
                if (earlier.keyLength == member.keyLength &&
                    std::memcmp(m_tape->at(earlier.keyStart), text, key.length) == 0)
                    m_duplicates = true;
        }
        seen[bucket >> 6] |= quint64(1) << (bucket & 63);
        m_members.append(member);
        at = m_tape->tokens[at + 1].next;
    }
}

// A non-ASCII key has to be decoded first, as its byte count differs from its UTF-16 length: é is
// two bytes but one unit.
bool Object::keyIs(const Member& member, QStringView key) const {
    const quint32 length = member.keyLength & 0x7fffffffu;
    const char* text = m_tape->at(member.keyStart);
    if (member.keyLength & 0x80000000u)
        return QString::fromUtf8(text, length) == key;
    // A key of ASCII bytes: as many UTF-16 units as bytes.
    if (length != static_cast<quint32>(key.size()))
        return false;
    for (quint32 i = 0; i < length; ++i)
        if (key[i].unicode() != uchar(text[i]))
            return false;
    return true;
}

Value Object::value(QStringView key) const {
    const qsizetype n = m_members.size();
    // Reading members in document order hits at once through the cursor m_next. With duplicate
    // keys this is switched off, since the cursor could stand on an earlier copy than the one that
    // counts.
    if (!m_duplicates && m_next < n && keyIs(m_members[m_next], key))
        return Value(m_tape, m_members[m_next++].value);
    // Searches from the end so that the last of several equal keys wins. If a was just read from
    // a, b, c, asking for c misses b at the cursor, finds index 2 and moves the cursor to 3. A
    // missing key leaves the cursor where it was.
    for (qsizetype i = n - 1; i >= 0; --i) {
        if (keyIs(m_members[i], key)) {
            m_next = i + 1;
            return Value(m_tape, m_members[i].value);
        }
    }
    return Value();
}

// ---- parsing ---------------------------------------------------------------------------------------

Value parse(const QByteArray& bytes, QJsonParseError* error) {
    auto tape = std::make_shared<Tape>();
    // Shares the caller's data rather than copying it; bytes made with QByteArray::fromRawData
    // must therefore stay valid as long as any Value on this tape.
    tape->bytes = bytes;
    // A refusal does not mean the text is bad JSON, only that it is not the plain form;
    // QJsonDocument then decides and supplies the error.
    if (!Tokenizer(*tape).run())
        return parseWithDocument(bytes, error);
    if (error)
        *error = QJsonParseError{0, QJsonParseError::NoError};
    // Takes the raw pointer before the shared pointer is moved into m_owner; the other way round
    // it would be null.
    Value root(tape.get(), 0);
    root.m_owner = std::move(tape);
    return root;
}

Value parseWithDocument(const QByteArray& bytes, QJsonParseError* error) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // error may be null; the local copy is there so that fromJson can be called the same way in
    // both cases.
    if (error)
        *error = parseError;
    if (document.isObject())
        return Value(document.object());
    if (document.isArray())
        return Value(document.array());
    // Reached when parsing failed, as the document then holds neither an object nor an array; the
    // caller tells why from error.
    return Value();
}

} // namespace vesnor::json
