#pragma once

#include <QString>

namespace vesnor {

// A stored value that no longer decodes is kept under a sibling key ("<key>.unreadable") before the
// store starts over, so that the next save of a fresh value does not erase what may still be
// recovered by hand. A sibling that already holds another such text is not overwritten: the new
// text then goes under "<key>.unreadable.<UTC time>". The write is started at once (readers see it
// immediately and the disk takes it before any later write of the same store); a failed write is
// logged. Returns the key used, or "" when the storage service is not there.
QString keepUnreadable(const QString& key, const QString& text);

} // namespace vesnor
