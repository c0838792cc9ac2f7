#pragma once
// The 7-Zip this machine has, found as the archiver search finds it, for the tests that pack and
// unpack with a real external archiver.

#include "core/naming/archivator_list.h"
#include "core/settings/settings.h"

namespace bramble::testing {

// Fills `archivators` by the search and gives its 7-Zip entry; null when none is installed.
const TArchivatorItem* FindSevenZip(TArchivatorList& archivators);

// Makes `settings` pack and unpack with `item`.
void PackWith(Settings& settings, const TArchivatorItem& item);

}  // namespace bramble::testing
