#pragma once

#include "devserver/catalogue.h"

namespace vesnor::devserver {

// Derives what the pages browse (banners, sections, rankings, hot words, search filters) from the
// generated titles.
void buildCatalogueViews(Catalogue& cat, const QDateTime& now);

} // namespace vesnor::devserver
