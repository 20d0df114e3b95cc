#include "i18n/context_free_translator.h"

#include "i18n/translation_service.h"

namespace vesnor {

ContextFreeTranslator::ContextFreeTranslator(QObject* parent)
    : QTranslator(parent)
    , m_locale(TranslationService::zhCN) {}

void ContextFreeTranslator::setLocaleName(const QString& locale) {
    m_locale = locale;
}

QString ContextFreeTranslator::translate(const char* /*context*/, const char* sourceText,
                                         const char* /*disambiguation*/, int /*n*/) const {
    if (!sourceText || !*sourceText)
        return {};
    return TranslationService::lookup(m_locale, QString::fromUtf8(sourceText)).value_or(QString());
}

bool ContextFreeTranslator::isEmpty() const {
    // Never empty: Qt may skip empty translators, and this one answers from compiled-in tables.
    return false;
}

} // namespace vesnor
