/*
 * Runs one external archiver to pack or unpack a file. Each operation splits its command template
 * into a program name and argument words. It resolves the program only under the absolute ExePath,
 * fills %1 and %2, and runs it with an open folder as its working folder. The path-taking
 * overloads only open the folder of the path and hand over to the folder-handle overloads.
 * LastError is cleared at the start of each operation and holds the reason when it fails.
 * SaveToStream and LoadFromStream move the five texts in one fixed order that must match.
 */
#include "core/naming/archivator_item.h"

#include <sys/stat.h>
#include <unistd.h>

#include "core/io/byte_stream.h"
#include "core/logs/logger.h"
#include "core/naming/command_template.h"
#include "core/naming/external_packing.h"
#include "core/text/format.h"
#include "platform/process/process_run.h"

namespace bramble {
namespace {

struct TSplitPath {
  std::string folder;  // with its trailing "/"; empty when there is none
  std::string name;
};

// For example, "/a/b.txt" gives "/a/" and "b.txt", "b.txt" gives "" and "b.txt", and "/" gives "/"
// and "".
TSplitPath SplitPath(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {{}, path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool Exists(const std::string& path) {
  struct stat entry {};
  // lstat does not follow a link, so a link counts as there even when its target is missing.
  return ::lstat(path.c_str(), &entry) == 0;
}

bool IsProgram(const std::string& path) {
  struct stat entry {};
  // stat follows links, so a link to a regular executable file qualifies; access checks execute
  // permission with the process's real IDs.
  return ::stat(path.c_str(), &entry) == 0 && S_ISREG(entry.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
  // For example, "/usr/bin" and "7z" give "/usr/bin/7z", while "/usr/bin/" and "7z" give the same
  // without doubling the slash.
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

bool TArchivatorItem::ProgramPath(const std::string& executable_name, std::string& program) {
  // Only a program named by an absolute path runs: a root service must never pick up whatever
  // a search path or the current folder offers.
  if (ExePath.empty() || ExePath.front() != '/') {
    LastError = text::Format(kArchivatorNotFound, ExePath);
    return false;
  }
  program = JoinFolder(ExePath, executable_name);
  // An empty program name would join to ExePath itself, so it is turned down before any test of
  // the file.
  if (executable_name.empty() || !IsProgram(program)) {
    LastError = text::Format(kArchivatorNotFound, program);
    return false;
  }
  return true;
}

bool TArchivatorItem::Run(const std::string& program, const std::vector<std::string>& words,
                          const FolderHandle& folder, const TStopRequested& stop_requested) {
  const ProcessOutcome outcome = RunProcess({program, words, &folder, stop_requested});
  // A stop is the only outcome reported as false; the message still records the exit code.
  if (outcome.stopped) {
    TLogger::getInstance().info("TArchivatorItem - " + program + " ended: the job was stopped");
    LastError = text::Format(kUnknownArchivatorError, outcome.exit_code);
    return false;
  }
  // Any reason already in LastError is kept; the exit code is only a fallback.
  if (!outcome.succeeded() && LastError.empty())
    LastError = text::Format(kUnknownArchivatorError, outcome.exit_code);
  return true;
}

bool TArchivatorItem::AddFile(const std::string& file_name, std::string& destination,
                              const TStopRequested& stop_requested) {
  const TSplitPath source = SplitPath(file_name);
  // A bare file name is looked up in the current folder.
  const auto folder = FolderHandle::Open(source.folder.empty() ? "." : source.folder);
  if (!folder) {
    // The message keeps its %s unformatted, as the other wrong-parameters cases do.
    LastError = std::string(kArchivatorWrongParameters);
    return false;
  }
  return AddFile(*folder, source.name, destination, stop_requested);
}

bool TArchivatorItem::AddFile(const FolderHandle& folder, const std::string& name,
                              std::string& destination, const TStopRequested& stop_requested) {
  LastError.clear();
  const TCommandTemplate command = SplitCommandTemplate(AddFileCommand);
  // Checked before the template is parsed, so a missing folder is reported as not found even when
  // the template is also bad.
  if (ExePath.empty()) {
    LastError = text::Format(kArchivatorNotFound, "");
    SwitchOffExternalPacking();
    return false;
  }
  const auto words = TemplateWords(command.arguments);
  if (!words) {
    LastError = std::string(kArchivatorWrongParameters);  // its %s stays as it is
    SwitchOffExternalPacking();
    return false;
  }
  std::string program;
  if (!ProgramPath(command.executable_name, program)) {
    SwitchOffExternalPacking();
    return false;
  }
  // For example, destination "/x/report" with Extension "zip" gives "/x/report.zip", which fills
  // %1 while %2 gets the entry's name.
  const std::string archive = destination + "." + Extension;
  // A stopped archiver may have left half an archive: that never counts as packed.
  const bool ran = Run(program, FillPlaceholders(*words, archive, name), folder, stop_requested);
  // The caller's destination names the archive even when packing failed, so it knows what may need
  // removing.
  destination = archive;
  return ran && Exists(archive);
}

bool TArchivatorItem::ExtractFile(const std::string& file_name, const std::string& destination) {
  LastError.clear();
  const TSplitPath archive = SplitPath(file_name);
  const auto folder = FolderHandle::Open(archive.folder.empty() ? "." : archive.folder);
  if (!folder) {
    LastError = std::string(kArchivatorWrongParameters);
    return false;
  }
  // The archiver gets only the folder part of `destination`, and success is judged by the named
  // file appearing there.
  return ExtractFile(*folder, archive.name, SplitPath(destination).folder) && Exists(destination);
}

bool TArchivatorItem::ExtractFile(const FolderHandle& folder, const std::string& archive_name,
                                  const std::string& output_path) {
  LastError.clear();
  const TCommandTemplate command = SplitCommandTemplate(ExtractCommand);
  const auto words = TemplateWords(command.arguments);
  if (!words) {
    LastError = std::string(kArchivatorWrongParameters);
    return false;
  }
  std::string program;
  if (!ProgramPath(command.executable_name, program)) return false;
  // Here %1 is the archive and %2 the output folder. No stop callback is passed, and the outcome
  // is not judged here; a failed exit leaves its code in LastError.
  Run(program, FillPlaceholders(*words, archive_name, output_path), folder, {});
  return true;
}

void TArchivatorItem::SaveToStream(ByteWriter& stream) const {
  // The order ExePath, Extension, Name, AddFileCommand, ExtractCommand is the list file's layout;
  // LoadFromStream reads the same order.
  for (const std::string* text : {&ExePath, &Extension, &Name, &AddFileCommand, &ExtractCommand})
    stream.WriteString(*text);
}

void TArchivatorItem::LoadFromStream(ByteReader& stream) {
  for (std::string* text : {&ExePath, &Extension, &Name, &AddFileCommand, &ExtractCommand}) {
    // A length of zero or less is an empty text with no bytes behind it.
    const std::int32_t length = stream.ReadInt32();
    *text = length > 0 ? stream.ReadBytes(static_cast<std::size_t>(length)) : std::string();
  }
}

bool TArchivatorItem::Complete() const {
  return !ExePath.empty() && !Extension.empty() && !Name.empty() && !AddFileCommand.empty() &&
         !ExtractCommand.empty();
}

}  // namespace bramble
