/*
 * Collects the Chinese literals of translation calls by regular expression, without parsing the
 * language. The folder walk reads files as UTF-8 and hands their text to translatedLiterals, which
 * matches the calls, undoes escapes and drops texts without a Han character. Comments are not told
 * apart from code, so a call inside one counts too.
 */
#include "source_scan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vesnor::test {

namespace {

// Undoes the escapes a C++ or QML string literal may hold.
QString unescape(const QString& literal) {
    QString out;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal.at(i) != u'\\' || i + 1 == literal.size()) {
            out.append(literal.at(i));
            continue;
        }
        const QChar next = literal.at(++i);
        // Only \n and \t get a new meaning; after any other backslash the next character stands
        // for itself, so \" gives a plain quote.
        out.append(next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next);
    }
    return out;
}

} // namespace

QList<FoundText> translatedLiterals(const QString& source, const QString& name) {
    // The lookbehind refuses a word character or a dot before tr: vesnor::tr( matches, other.tr(
    // does not. Group 1 holds a double-quoted text, group 2 a single-quoted one.
    static const QRegularExpression call(
        uR"rx((?:(?:\bqsTr|\bQT_TR_NOOP|(?<![\w.])tr)\s*\(|(?:\bQT_TRANSLATE_NOOP|\btranslate)\s*\(\s*"[^"]*"\s*,)\s*)rx"
        uR"rx((?:QStringLiteral\(\s*|QString::fromUtf8\(\s*)?(?:u8|u)?(?:"((?:[^"\\]|\\.)*)"|'((?:[^'\\]|\\.)*)'))rx"_s);
    static const QRegularExpression han(u"\\p{Han}"_s);
    QList<FoundText> found;
    for (const auto& match : call.globalMatch(source)) {
        const QString text = unescape(match.hasCaptured(1) ? match.captured(1) : match.captured(2));
        if (!text.contains(han))
            continue;
        // Counts the newlines before the call, so a call on the first line gives 0 + 1 = 1.
        const qsizetype line = source.left(match.capturedStart()).count(u'\n') + 1;
        found.append({text, name + u':' + QString::number(line)});
    }
    return found;
}

QList<FoundText> translatedLiteralsIn(const QStringList& folders, const QString& root) {
    QList<FoundText> found;
    for (const QString& folder : folders) {
        QDirIterator it(folder, {u"*.cpp"_s, u"*.h"_s, u"*.qml"_s, u"*.js"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                found +=
                    translatedLiterals(QString::fromUtf8(file.readAll()), QDir(root).relativeFilePath(path));
        }
    }
    return found;
}

} // namespace vesnor::test
