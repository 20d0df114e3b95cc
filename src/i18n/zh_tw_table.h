#pragma once

#include <span>

namespace vesnor::i18n {

// One row of a translation table: the Simplified Chinese text the code is written with, and what
// the viewer sees instead. Both are UTF-8.
struct TranslationEntry {
    const char* key;
    const char* value;
};

// The Traditional Chinese (Taiwan) table, split by area so that each stays readable. A feature that
// adds a text to its screens adds the row to its area's file; the completeness test names any text
// that was forgotten.
std::span<const TranslationEntry> zhTwShellEntries();
std::span<const TranslationEntry> zhTwPlaybackEntries();
std::span<const TranslationEntry> zhTwAccountEntries();

} // namespace vesnor::i18n
