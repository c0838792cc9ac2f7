/*
 * Gives the job grid's sort order: CompareJobsByColumn picks one column's key and compares it with
 * Compare's three-way result. The text columns are folded to upper-case ASCII first.
 */
#include "core/control/job_sort.h"

#include <cstdint>
#include <limits>

#include "core/text/text_utils.h"

namespace bramble {
namespace {

template <class T>
int Compare(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Queued jobs rank just below running ones, and earlier places rank higher: place 1 gives kTop-1
// and place 3 gives kTop-3. The queued check comes before the enabled one.
std::int64_t StatusRank(const TKeepFileItem& item) {
  constexpr std::int64_t kTop = std::numeric_limits<std::int32_t>::max();
  if (item.StartWaiting()) return kTop - item.NumberStartWaiting();
  if (!item.Enabled()) return -1;
  if (item.Started()) return kTop;
  return 0;
}

// The weights 1, 2, 4 and 8 give each set of flags its own sum; for example, subfolders plus
// zipping is 10.
int FlagSum(const TKeepFileItem& item) {
  return (item.DeleteEmptyFolders() ? 1 : 0) + (item.IncludeSubFolders() ? 2 : 0) +
         (item.IgnoreReadOnly() ? 4 : 0) + (item.Ziping() ? 8 : 0);
}

int CompareFolded(const std::string& a, const std::string& b) {
  return Compare(UpperCaseAscii(a), UpperCaseAscii(b));
}

}  // namespace

int CompareJobsByColumn(const TKeepFileItem& a, const TKeepFileItem& b, int column) {
  switch (column) {
    case 0: return Compare(StatusRank(b), StatusRank(a));  // larger rank first
    case 1: return CompareFolded(a.StartFolder(), b.StartFolder());
    case 2: return Compare(a.KeepDate(), b.KeepDate());
    case 3: return Compare(a.FileDate(), b.FileDate());
    case 4: return Compare(FlagSum(a), FlagSum(b));
    case 5: return Compare(a.DoIt(), b.DoIt());
    case 6: return CompareFolded(a.FileMask(), b.FileMask());
    case 7: return CompareFolded(ListsSummaryText(a), ListsSummaryText(b));
    default: return 0;
  }
}

}  // namespace bramble
