#pragma once
// The checks of the archiver editor before it keeps a definition, in the order the user is told.

#include <optional>
#include <string>
#include <string_view>

#include "core/naming/archivator_item.h"

namespace bramble {

class TArchivatorList;

enum class ArchivatorField { kPath, kExtension, kName, kAddCommand, kExtractCommand };

struct ArchivatorEntryProblem {
  ArchivatorField field;  // where the user is sent
  std::string message;    // the built-in English text
};

// The first problem of `entry` about to be stored at `index` of `list` (-1: added as a new one);
// nullopt when it can be kept. Another definition of the same name or extension is a problem.
std::optional<ArchivatorEntryProblem> CheckArchivatorEntry(const TArchivatorList& list, int index,
                                                           const TArchivatorItem& entry);

// An archive extension as typed: at most three ASCII letters or digits.
bool IsArchivatorExtension(std::string_view extension);

}  // namespace bramble
