/*
 * Builds the progress line from the language's format: it tries six counts first, then seven with
 * the archived count placed before the errors. The first time neither fits, a process-wide one-way
 * flag switches every later call, on any worker, to the built-in format. Relaxed order is enough
 * because the flag only ever goes from false to true.
 */
#include "core/scan/progress_text.h"

#include <atomic>

#include "core/scan/scan_texts.h"
#include "core/text/format.h"
#include "core/text/language.h"

namespace bramble {
namespace {

// Shared by all workers; once set it stays set.
std::atomic<bool> g_use_built_in{false};

std::optional<std::string> TryFill(const std::string& format, const TScanCounters& c) {
  const auto six = text::MakeFormatArgs(c.FCountScan, c.FCountFound, c.FCountMove, c.FCountCopy,
                                        c.FCountDelete, c.FCountErr);
  // A format with seven placeholders fails with six arguments and is then filled on the second
  // try.
  if (auto filled = text::TryFormat(format, six)) return filled;
  const auto seven = text::MakeFormatArgs(c.FCountScan, c.FCountFound, c.FCountMove, c.FCountCopy,
                                          c.FCountDelete, c.FCountArchived, c.FCountErr);
  return text::TryFormat(format, seven);
}

}  // namespace

std::string ProgressText(const TScanCounters& counters) {
  if (!g_use_built_in.load(std::memory_order_relaxed)) {
    if (auto filled = TryFill(LanguageText(kTextProgressFormat), counters)) return *filled;
    g_use_built_in.store(true, std::memory_order_relaxed);
  }
  // The built-in format has six "%d" placeholders, so the six-count attempt fills it and the
  // dereference has a value.
  return *TryFill(kBuiltInProgressFormat, counters);
}

void ResetProgressFormatForTesting() {
  g_use_built_in.store(false);
}

}  // namespace bramble
