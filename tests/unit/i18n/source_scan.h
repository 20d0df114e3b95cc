#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vesnor::test {

// A Chinese text handed to the translation lookup, and where ("path:line").
struct FoundText {
    QString text;
    QString where;
};

// The Chinese literals of qsTr("..."), qsTr('...'), tr("..."), vesnor::tr(QStringLiteral("...")),
// QT_TR_NOOP("...") and QCoreApplication::translate("context", "...") calls in one source text.
[[nodiscard]] QList<FoundText> translatedLiterals(const QString& source, const QString& name);

// The same for every C++, QML and JavaScript file under the folders; locations are relative to root.
[[nodiscard]] QList<FoundText> translatedLiteralsIn(const QStringList& folders, const QString& root);

} // namespace vesnor::test
