/*
 * Finds the 7z entry through the archiver search and copies its name, program path, extension and
 * commands into the settings that select an external archiver.
 */
#include "support/seven_zip.h"

#include "core/naming/find_archivators.h"

namespace bramble::testing {

const TArchivatorItem* FindSevenZip(TArchivatorList& archivators) {
  FindArchivators(archivators);
  // A negative index means there is no entry with extension "7z".
  const int seven = archivators.FindItemWithExtention("7z");
  return seven < 0 ? nullptr : &archivators[seven];
}

void PackWith(Settings& settings, const TArchivatorItem& item) {
  settings.UseExternalArchivator = true;
  settings.ExternalArchivatorName = item.Name;
  settings.ExternalArchivatorFileName = item.ExePath;
  settings.ExternalArchivatorExtension = item.Extension;
  settings.ExternalArchivatorAddCommand = item.AddFileCommand;
  settings.ExternalArchivatorExtractCommand = item.ExtractCommand;
}

}  // namespace bramble::testing
