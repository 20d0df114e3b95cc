#pragma once

#include <QString>
#include <QTranslator>

namespace vesnor {

// The one translator of the application. Qt hands every qsTr()/tr() lookup a context (the QML file
// or the C++ class); the client's texts mean the same wherever they appear, so the context is
// ignored and the source text alone is the key. An empty answer makes Qt show the source text,
// which is the Simplified Chinese key itself: that covers zh_CN and any row missing from zh_TW.
class ContextFreeTranslator : public QTranslator {
    Q_OBJECT

public:
    explicit ContextFreeTranslator(QObject* parent = nullptr);

    void setLocaleName(const QString& locale);
    [[nodiscard]] QString localeName() const { return m_locale; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    [[nodiscard]] bool isEmpty() const override;

private:
    QString m_locale;
};

} // namespace vesnor
