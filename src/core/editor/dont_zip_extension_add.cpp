/*
 * Adds one typed extension to the do-not-zip list, refusing empty text, text with a comma, and an
 * extension that is already listed.
 */
#include "core/editor/dont_zip_extension_add.h"

#include "core/text/text_utils.h"

namespace bramble {

DontZipAddResult AddDontZipExtension(std::vector<DontZipEntry>& entries,
                                     const std::string& extension) {
  if (extension.empty()) return DontZipAddResult::kEmpty;
  if (extension.find(',') != std::string::npos) return DontZipAddResult::kHasComma;
  const std::string upper = UpperCaseAscii(extension);
  // Both sides are upper-cased, so "zip" is found in a list that holds "Zip".
  for (const DontZipEntry& entry : entries) {
    if (UpperCaseAscii(entry.extension) == upper) return DontZipAddResult::kAlreadyListed;
  }
  entries.push_back({upper, true});
  return DontZipAddResult::kAdded;
}

}  // namespace bramble
