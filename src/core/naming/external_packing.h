#pragma once
// Which archiver packs in this process: the one the settings select, unless external packing was
// switched off because that archiver could not be found or prepared. The switch holds for the rest
// of the process and never changes the stored setting.

#include <optional>

#include "core/naming/archivator_item.h"
#include "core/settings/settings.h"

namespace bramble {

void SwitchOffExternalPacking();
bool ExternalPackingSwitchedOff();
// Lets the settings decide again (the desktop program after its settings page changed them).
void ResetExternalPacking();

// UseExternalArchivator, unless switched off.
bool UsesExternalArchivator(const Settings& settings);

// The archiver the five ExternalArchivator* values describe; nullopt when all of them are empty
// (none is selected).
std::optional<TArchivatorItem> SelectedArchivator(const Settings& settings);

}  // namespace bramble
