#pragma once
// Which files are packed and what the archives are called.

#include <string>
#include <string_view>

#include "core/settings/settings.h"

namespace bramble {

inline constexpr std::string_view kZipExtension = ".zip";

// True when the file is not to be packed: DontZipArchives is on and the file's extension
// (lower-cased, without its dot) is an entry of DontZipExtentions whose flag in
// DontZipExtentionsValue is "+". Entries compare in lower case; the first equal entry decides.
bool IsDontZipFile(const Settings& settings, std::string_view file_name);

// ".zip" for the built-in ZIP. With UseExternalArchivator on (and not switched off for the
// process) it is "." plus the selected external archiver's extension; ".zip" when none is selected
// (packing then fails for that file and falls back to the built-in ZIP for the rest). Never empty:
// an archive name must differ from its file's name.
std::string ArchiveExtension(const Settings& settings);

}  // namespace bramble
