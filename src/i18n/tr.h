#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>

namespace vesnor {

// The displayed text for a fixed text of the client, through whatever translator the application
// has installed (so it follows a language switch like qsTr() in QML does).
[[nodiscard]] QString tr(const QString& key);

// Translates key, then puts each parameter in place of its "@name" placeholder.
[[nodiscard]] QString tr(const QString& key, const QHash<QString, QString>& params);

// Replaces "@name" placeholders in an already translated text. A placeholder is "@" followed by
// ASCII letters, digits and underscores taken as a whole, so "@p" never eats the start of "@phone";
// placeholders without a value stay as they are, and values are not scanned again.
[[nodiscard]] QString fillPlaceholders(const QString& text, const QHash<QString, QString>& params);
[[nodiscard]] QString fillPlaceholders(const QString& text, const QVariantMap& params);

} // namespace vesnor
