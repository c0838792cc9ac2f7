/*
 * Holds a process-wide switch that can override the stored choice of an external archiver, and
 * builds the selected archiver's definition from the settings. All three switch functions act on
 * one atomic flag, so threads may read and flip it without a lock. UsesExternalArchivator combines
 * that flag with the stored setting.
 */
#include "core/naming/external_packing.h"

#include <atomic>

namespace bramble {
namespace {

std::atomic<bool> g_switched_off{false};

}  // namespace

void SwitchOffExternalPacking() {
  g_switched_off.store(true);
}

bool ExternalPackingSwitchedOff() {
  return g_switched_off.load();
}

void ResetExternalPacking() {
  g_switched_off.store(false);
}

bool UsesExternalArchivator(const Settings& settings) {
  return settings.UseExternalArchivator && !ExternalPackingSwitchedOff();
}

std::optional<TArchivatorItem> SelectedArchivator(const Settings& settings) {
  TArchivatorItem item;
  item.Name = settings.ExternalArchivatorName;
  item.ExePath = settings.ExternalArchivatorFileName;
  item.Extension = settings.ExternalArchivatorExtension;
  item.AddFileCommand = settings.ExternalArchivatorAddCommand;
  item.ExtractCommand = settings.ExternalArchivatorExtractCommand;
  // Only when all five values are empty is there no archiver; a single filled value gives an item
  // whose other fields are empty.
  if (item.Name.empty() && item.ExePath.empty() && item.Extension.empty() &&
      item.AddFileCommand.empty() && item.ExtractCommand.empty())
    return std::nullopt;
  return item;
}

}  // namespace bramble
