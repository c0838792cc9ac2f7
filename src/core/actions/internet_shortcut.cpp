#include "core/actions/internet_shortcut.h"

#include <cerrno>

#include "core/actions/ini_text.h"
#include "core/logview/row_path.h"
#include "core/text/ini_reader.h"
#include "core/text/text_utils.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/entry_reader.h"
#include "platform/fs/entry_writer.h"
#include "platform/process/process_umask.h"

namespace bramble {
namespace {

constexpr std::string_view kLinkSection = "InternetShortcut";
constexpr std::string_view kDescriptionSection = "Description";
// More than any shortcut of ours; a bigger .url file is someone else's.
constexpr std::size_t kLargestShortcut = 64 * 1024;
constexpr mode_t kShortcutMode = 0644;
// Execute, set-user-ID, set-group-ID and sticky: no shortcut of ours has any of them.
constexpr mode_t kProgramBits = 07111;

bool HoldsLineBreak(std::string_view value) {
  return value.find_first_of("\r\n") != std::string_view::npos;
}

// The INI reader drops the blanks around a value, and a file name here may begin or end with one:
// such a value is written in double quotes, which the shortcut reader takes off again. A value
// that is itself in quotes gets a second pair, so that it reads back with its own.
constexpr std::string_view kValueBlanks = " \t\v\f";

bool IsQuoted(std::string_view value) {
  return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

std::string QuotedIfNeeded(std::string_view value) {
  const bool needed =
      !value.empty() &&
      (kValueBlanks.find(value.front()) != std::string_view::npos ||
       kValueBlanks.find(value.back()) != std::string_view::npos || IsQuoted(value));
  return needed ? "\"" + std::string(value) + "\"" : std::string(value);
}

std::string_view Unquoted(std::string_view value) {
  return IsQuoted(value) ? value.substr(1, value.size() - 2) : value;
}

std::string FileNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderWithSlash(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Reads `name` when it is a file such as the system writes its shortcuts: a regular file of one
// name, without execute or set-ID bits, small. ENOENT when nothing is there; EEXIST when
// something else is, judged on the very file opened.
FileResult ReadPlainFile(const FolderHandle& folder, const std::string& name, std::string& text) {
  FileResult opened;
  const auto file = EntryReader::Open(folder, name, opened);
  if (!file) return opened.error == EINVAL ? FileResult::FromError(EEXIST) : opened;
  const EntryInfo& info = file->Opened();
  if (info.links != 1 || (info.mode & kProgramBits) != 0 || info.size > kLargestShortcut)
    return FileResult::FromError(EEXIST);
  text.resize(info.size);
  std::size_t done = 0;
  while (done < text.size()) {
    const std::int64_t got = file->ReadAt(text.data() + done, text.size() - done, done);
    if (got < 0) return FileResult::FromError(errno);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  text.resize(done);
  return FileResult::Success();
}

// Whether the moved file is still at `path`, looked for only below the job's destination, where
// moved files go, and through no link a user could have laid there: whoever wrote the shortcut
// learns nothing of any other place.
PathPresence MovedFilePresence(const std::string& path, const std::string& destination) {
  if (destination.empty()) return PathPresence::kUnknown;
  FileResult opened;
  const auto place = OpenRowPath(path, {destination}, false, opened);
  if (!place) return opened.error == ENOENT ? PathPresence::kMissing : PathPresence::kUnknown;
  EntryInfo found;
  const FileResult read = ReadEntryInfo(place->folder, place->name, found);
  if (read.ok())
    return found.kind == EntryKind::kFolder ? PathPresence::kMissing : PathPresence::kPresent;
  return read.error == ENOENT ? PathPresence::kMissing : PathPresence::kUnknown;
}

}  // namespace

std::string ShortcutNameFor(const std::string& source_name) {
  return source_name + std::string(kShortcutExtension);
}

bool IsShortcutFileName(std::string_view name) {
  return name.size() > kShortcutExtension.size() &&
         UpperCaseAscii(name.substr(name.size() - kShortcutExtension.size())) == ".URL";
}

// Paths use "/" already, so the original's turning of "\" into "/" (and back) has nothing to do:
// a "\" inside a Linux name is part of the name and stays.
std::string ShortcutLinkTarget(const std::string& moved_path, const TShortcutLinkRules& rules) {
  std::string link = rules.CreateShortcutForFolder ? FolderWithSlash(moved_path) : moved_path;
  if (!rules.ChangeShortcutToURL) return link;
  link.erase(0, std::min(rules.Destination.size(), link.size()));
  if (!link.empty() && link.front() == '/') link.erase(0, 1);
  const bool url_has_slash = !rules.ShortcutURL.empty() && rules.ShortcutURL.back() == '/';
  return rules.ShortcutURL + (url_has_slash ? "" : "/") + link;
}

std::string ShortcutMovedPath(const TInternetShortcut& shortcut, const TShortcutLinkRules& rules) {
  std::string path = shortcut.URL;
  if (rules.ChangeShortcutToURL) {
    path.erase(0, std::min(rules.ShortcutURL.size(), path.size()));
    path = rules.Destination + "/" + path;
  }
  if (!path.empty() && path.back() == '/') path += shortcut.MovedFile;
  return path;
}

bool InternetShortcutText(const TInternetShortcut& shortcut, std::string_view existing,
                          std::string& text) {
  if (HoldsLineBreak(shortcut.URL) || HoldsLineBreak(shortcut.Program) ||
      HoldsLineBreak(shortcut.MovedFile))
    return false;
  text = SetIniValue(existing, kLinkSection, "URL", QuotedIfNeeded(shortcut.URL));
  text = SetIniValue(text, kDescriptionSection, "Program", QuotedIfNeeded(shortcut.Program));
  text = SetIniValue(text, kDescriptionSection, "MovedFile", QuotedIfNeeded(shortcut.MovedFile));
  return true;
}

TInternetShortcut ParseInternetShortcut(std::string_view text) {
  TInternetShortcut shortcut;
  ForEachIniValue(
      text, [&shortcut](std::string_view section, std::string_view key, std::string_view value) {
        std::string* field = nullptr;
        if (SameIniName(section, kLinkSection) && SameIniName(key, "URL")) {
          field = &shortcut.URL;
        } else if (SameIniName(section, kDescriptionSection) && SameIniName(key, "Program")) {
          field = &shortcut.Program;
        } else if (SameIniName(section, kDescriptionSection) && SameIniName(key, "MovedFile")) {
          field = &shortcut.MovedFile;
        }
        // The first occurrence counts, as for the INI calls of the original platform.
        if (field && field->empty()) *field = Unquoted(value);
      });
  return shortcut;
}

FileResult WriteInternetShortcut(const FolderHandle& folder, const std::string& shortcut_name,
                                 const std::string& moved_path, const TShortcutLinkRules& rules,
                                 const EntryInfo& moved_file) {
  std::string existing;
  const FileResult read = ReadPlainFile(folder, shortcut_name, existing);
  if (!read.ok() && read.error != ENOENT) return read;
  if (read.ok() && ParseInternetShortcut(existing).Program != kShortcutProgramMark)
    return FileResult::FromError(EEXIST);
  const TInternetShortcut shortcut{ShortcutLinkTarget(moved_path, rules),
                                   std::string(kShortcutProgramMark), FileNameOf(moved_path)};
  std::string text;
  if (!InternetShortcutText(shortcut, existing, text)) return FileResult::FromError(EINVAL);
  // A new file, never the one found there: what a user planted keeps nothing of its own.
  FileResult result;
  auto out = EntryWriter::Create(folder, result);
  if (!out) return result;
  out->Write(text.data(), text.size());
  out->GiveTo(moved_file.owner, moved_file.group);
  return out->Commit(shortcut_name, true, ModeUnderUmask(kShortcutMode), std::nullopt);
}

bool ReadOwnShortcut(const FolderHandle& folder, const std::string& name,
                     TInternetShortcut& shortcut) {
  if (!IsShortcutFileName(name)) return false;
  std::string text;
  if (!ReadPlainFile(folder, name, text).ok()) return false;
  shortcut = ParseInternetShortcut(text);
  return shortcut.Program == kShortcutProgramMark;
}

TShortcutState CheckShortcut(const FolderHandle& folder, const std::string& name,
                             const TShortcutLinkRules& rules) {
  if (!IsShortcutFileName(name)) return TShortcutState::kNotOurs;
  std::string text;
  if (!ReadPlainFile(folder, name, text).ok()) return TShortcutState::kNotOurs;
  const TInternetShortcut shortcut = ParseInternetShortcut(text);
  // Judged are only files exactly as the system writes them: whatever else is in a .url file
  // came from someone else, whose question about a path must not be answered.
  std::string own;
  if (shortcut.Program != kShortcutProgramMark || !InternetShortcutText(shortcut, {}, own) ||
      own != text) {
    return TShortcutState::kNotOurs;
  }
  // Only a clear "nothing there" makes a shortcut dead; a path that cannot be checked keeps it.
  return MovedFilePresence(ShortcutMovedPath(shortcut, rules), rules.Destination) ==
                 PathPresence::kMissing
             ? TShortcutState::kDead
             : TShortcutState::kAlive;
}

}  // namespace bramble
