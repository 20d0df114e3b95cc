#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vesnor {

// Styled text for HighlightText: every occurrence of the keyword, whatever its letter case, in
// the accent colour. The title comes from the backend, so it is escaped before any markup is
// added; a title with "<b>" shows those characters instead of turning bold.
class HighlightMarkup : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit HighlightMarkup(QObject* parent = nullptr);

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString& text);

    Q_PROPERTY(QString keyword READ keyword WRITE setKeyword NOTIFY keywordChanged)
    [[nodiscard]] QString keyword() const { return m_keyword; }
    void setKeyword(const QString& keyword);

    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY colorChanged)
    [[nodiscard]] QString color() const { return m_color; }
    void setColor(const QString& color);

    // True when the keyword occurs: show markup as styled text; otherwise show text as plain text.
    Q_PROPERTY(bool highlighted READ isHighlighted NOTIFY resultChanged)
    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }

    Q_PROPERTY(QString markup READ markup NOTIFY resultChanged)
    [[nodiscard]] QString markup() const { return m_markup; }

    // The styled text for title, or an empty text when the keyword is empty or absent.
    [[nodiscard]] static QString build(const QString& title, const QString& keyword, const QString& color);

Q_SIGNALS:
    void textChanged();
    void keywordChanged();
    void colorChanged();
    void resultChanged();

private:
    void rebuild();

    QString m_text;
    QString m_keyword;
    QString m_color = QStringLiteral("#2FE6AF");
    QString m_markup;
    bool m_highlighted = false;
};

} // namespace vesnor
