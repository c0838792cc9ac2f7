#pragma once
// Adding an extension to the do-not-zip list in its editor window.

#include <string>
#include <vector>

#include "core/editor/dont_zip_entries.h"

namespace bramble {

enum class DontZipAddResult { kAdded, kEmpty, kAlreadyListed, kHasComma };

// Appends `extension` in upper case (ASCII letters), checked, unless it is empty or already
// listed (compared without case). A comma is refused: the list is stored as comma text, where it
// would split the entry in two and shift every check mark after it.
DontZipAddResult AddDontZipExtension(std::vector<DontZipEntry>& entries,
                                     const std::string& extension);

}  // namespace bramble
