#pragma once

#include <QStringList>

namespace vesnor::devserver::words {

// Word stock for the generated catalogue: plausible Chinese titles, names and places.
const QStringList& titleHeads();
const QStringList& titleTails();
const QStringList& shortDramaTitles();
const QStringList& surnames();
const QStringList& givenNames();
const QStringList& areas();
const QStringList& languages();
const QStringList& genres(int typeId);
const QStringList& tags();
const QStringList& commentTexts();
const QStringList& taglines();
const QStringList& synopsisOpenings();
const QStringList& nicknames();

} // namespace vesnor::devserver::words
