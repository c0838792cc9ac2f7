#pragma once
// The archivers a user has installed, found on the search path.

namespace bramble {

class TArchivatorList;

// Adds a definition for RAR ("rar") and one for 7-Zip (the first of "7z", "7za", "7zz"), each
// only when it is installed in a folder of PATH (absolute entries only) and the list has no item
// of that name or extension yet.
void FindArchivators(TArchivatorList& list);

}  // namespace bramble
