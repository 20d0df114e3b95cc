#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace vesnor::test {

// A JSON object from its text; the fixtures are written as the backend sends them.
inline QJsonObject object(const QString& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qFatal("bad fixture: %s", qPrintable(text));
    return doc.object();
}

} // namespace vesnor::test
