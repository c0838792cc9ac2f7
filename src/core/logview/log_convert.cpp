#include "core/logview/log_convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "core/text/codec.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/file_result.h"
#include "platform/fs/folder_handle.h"
#include "platform/fs/folder_listing.h"
#include "platform/fs/temp_entry.h"
#include "platform/fs/unique_fd.h"
#include "platform/fs/write_all.h"

namespace bramble {
namespace {

constexpr std::string_view kOldExtension = ".log";
constexpr std::string_view kNewExtension = ".v214.log";
constexpr std::string_view kByteOrderMark = "\xFF\xFE";
constexpr std::string_view kLineEnd{"\r\0\n\0", 4};
constexpr std::string_view kErrorPrefix = "Converting Log file Error: ";
constexpr mode_t kLogFileMode = 0644;
constexpr std::size_t kChunkSize = 64 * 1024;

bool IsOldLogName(const std::string& name) {
  return name.size() > kOldExtension.size() && name.ends_with(kOldExtension) &&
         !name.ends_with(kNewExtension);
}

struct FileStep {
  bool ok = true;
  bool cancelled = false;
  std::string error;
};

FileStep Failed(const std::string& what, int error) {
  return {false, false, what + ": " + FileResult::FromError(error).message};
}

// Splits text into lines at CR LF, CR or LF, as a text reader does, and writes each as UTF-16LE
// with CR LF. A CR at the end of one piece may be the first half of a CR LF in the next.
class LineConverter {
 public:
  explicit LineConverter(int out) : out_(out) {}

  bool Feed(std::string_view bytes) {
    for (const char c : bytes) {
      if (pending_cr_) {
        pending_cr_ = false;
        if (c == '\n') continue;
      }
      if (c == '\r' || c == '\n') {
        pending_cr_ = c == '\r';
        if (!EndLine()) return false;
      } else {
        line_ += c;
      }
    }
    return true;
  }

  // The text after the last line end is a line of its own.
  bool Finish() { return line_.empty() ? true : EndLine(); }

 private:
  bool EndLine() {
    std::string converted = text::Utf8ToUtf16Le(line_);
    converted += kLineEnd;
    line_.clear();
    return WriteAll(out_, converted);
  }

  int out_;
  std::string line_;
  bool pending_cr_ = false;
};

FileStep WriteConverted(int in, int out, const std::string& path, std::int64_t size,
                        const TLogConversionControl& control) {
  if (!WriteAll(out, kByteOrderMark)) return Failed("cannot write", errno);
  LineConverter lines(out);
  std::array<char, kChunkSize> buffer;
  std::int64_t read_so_far = 0;
  while (true) {
    if (control.cancel && control.cancel()) return {false, true, {}};
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failed("cannot read " + path, errno);
    }
    if (got == 0) break;
    read_so_far += got;
    if (!lines.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
      return Failed("cannot write", errno);
    }
    if (control.progress) control.progress(path, read_so_far, size);
  }
  if (!lines.Finish()) return Failed("cannot write", errno);
  return {};
}

// The old file, opened for reading, with what fstat says of it.
struct OldFile {
  UniqueFd fd;
  struct stat st {};
};

FileStep OpenOld(const FolderHandle& folder, const std::string& name, const std::string& path,
                 OldFile& old) {
  old.fd = UniqueFd(::openat(folder.fd(), name.c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (old.fd.get() < 0) return Failed("cannot open " + path, errno);
  if (::fstat(old.fd.get(), &old.st) != 0) return Failed("cannot read " + path, errno);
  if (!S_ISREG(old.st.st_mode)) return {false, false, path + " is not a file"};
  return {};
}

FileStep DeleteOld(const FolderHandle& folder, const std::string& name, const std::string& path) {
  const FileResult removed = DeleteEntry(folder, name, true);
  if (!removed.ok()) return {false, false, "cannot delete " + path + ": " + removed.message};
  return {};
}

// One old file: a new file under a temporary name, then renamed to the new name (never over an
// existing one), given the old file's times, and only then the old file deleted.
FileStep ConvertFile(const FolderHandle& folder, const std::string& name,
                     const std::string& new_name, const std::string& path,
                     const TLogConversionControl& control) {
  OldFile old;
  if (FileStep opened = OpenOld(folder, name, path, old); !opened.ok) return opened;
  const struct stat& st = old.st;
  UniqueFd& in = old.fd;

  std::string temp;
  UniqueFd out(CreateTempFile(folder, kLogFileMode, temp));
  if (out.get() < 0) return Failed("cannot create a file in the log folder", errno);
  FileStep step = WriteConverted(in.get(), out.get(), path, st.st_size, control);
  if (step.ok && !SyncFile(out.get()).ok()) step = Failed("cannot write", errno);
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (step.ok && ::futimens(out.get(), times) != 0) step = Failed("cannot set times", errno);
  if (step.ok && !CloseChecked(out.release())) step = Failed("cannot write", errno);
  if (step.ok) {
    const FileResult renamed = RenameEntry(folder, temp, folder, new_name, false);
    if (!renamed.ok()) step = {false, false, "cannot rename to " + new_name + ": " + renamed.message};
  }
  if (!step.ok) {
    DeleteEntry(folder, temp, true);
    return step;
  }
  SyncFolder(folder);
  return DeleteOld(folder, name, path);
}

enum class CurrentFile { kMissing, kEmpty, kHolding };

CurrentFile StateOf(const FolderHandle& folder, const std::string& new_name) {
  struct stat st {};
  if (::fstatat(folder.fd(), new_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? CurrentFile::kMissing : CurrentFile::kHolding;
  }
  return S_ISREG(st.st_mode) && st.st_size == 0 ? CurrentFile::kEmpty : CurrentFile::kHolding;
}

// A job's logger makes its file, empty, as soon as the job is loaded or added, long before its
// first record; such a file holds nothing to keep, so the old lines go into it. They are appended
// in place rather than renamed over it: a logger holding the file open goes on writing after
// them instead of into a file no longer in the folder. `kept` is set when the file has gained
// content meanwhile; the old file then stays.
FileStep ConvertIntoEmptyFile(const FolderHandle& folder, const std::string& name,
                              const std::string& new_name, const std::string& path,
                              const std::string& new_path, const TLogConversionControl& control,
                              bool& kept) {
  OldFile old;
  if (FileStep opened = OpenOld(folder, name, path, old); !opened.ok) return opened;
  UniqueFd out(::openat(folder.fd(), new_name.c_str(),
                        O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (out.get() < 0) return Failed("cannot open " + new_path, errno);
  struct stat current {};
  if (::fstat(out.get(), &current) != 0) return Failed("cannot read " + new_path, errno);
  if (!S_ISREG(current.st_mode) || current.st_size != 0) {
    kept = true;
    return {};
  }
  FileStep step = WriteConverted(old.fd.get(), out.get(), path, old.st.st_size, control);
  if (step.ok && !SyncFile(out.get()).ok()) step = Failed("cannot write " + new_path, errno);
  if (!step.ok) {
    // Nothing of the old file stays behind, unless a record came after our last line.
    const off_t written = ::lseek(out.get(), 0, SEEK_CUR);
    if (::fstat(out.get(), &current) == 0 && current.st_size == written &&
        ::ftruncate(out.get(), 0) != 0 && !step.cancelled) {
      step.error += "; the lines written stay in " + new_path;
    }
    return step;
  }
  const struct timespec times[2] = {old.st.st_atim, old.st.st_mtim};
  if (::futimens(out.get(), times) != 0) return Failed("cannot set times of " + new_path, errno);
  if (!CloseChecked(out.release())) return Failed("cannot write " + new_path, errno);
  return DeleteOld(folder, name, path);
}

// The path as the user named the log folder: messages name it, not the descriptor we work through.
std::string UserPath(const std::string& log_path, const std::string& name) {
  if (log_path.empty() || log_path.back() == '/') return log_path + name;
  return log_path + "/" + name;
}

}  // namespace

std::string ConvertedLogName(const std::string& old_name) {
  return old_name.substr(0, old_name.size() - kOldExtension.size()) + std::string(kNewExtension);
}

TLogConversion ConvertOldLogs(const std::string& log_path, const TLogConversionControl& control) {
  TLogConversion result;
  const auto folder = FolderHandle::Open(log_path);
  if (!folder) {
    result.errors.push_back(std::string(kErrorPrefix) + "cannot open " + log_path + ": " +
                            FileResult::FromError(errno).message);
    return result;
  }
  // The names first: the conversion adds entries to the folder it lists.
  std::vector<std::string> names;
  FolderListing listing(*folder);
  while (const auto entry = listing.Next()) {
    if (entry->kind == EntryKind::kFile && IsOldLogName(entry->name)) names.push_back(entry->name);
  }
  for (const std::string& name : names) {
    const std::string new_name = ConvertedLogName(name);
    const std::string path = UserPath(log_path, name);
    bool kept = false;
    FileStep step;
    switch (StateOf(*folder, new_name)) {
      case CurrentFile::kMissing:
        step = ConvertFile(*folder, name, new_name, path, control);
        break;
      case CurrentFile::kEmpty:
        step = ConvertIntoEmptyFile(*folder, name, new_name, path, UserPath(log_path, new_name),
                                    control, kept);
        break;
      case CurrentFile::kHolding:
        kept = true;
        break;
    }
    if (kept) {
      ++result.kept;
      continue;
    }
    if (step.cancelled) {
      result.cancelled = true;
      break;
    }
    if (step.ok) {
      ++result.converted;
    } else {
      result.errors.push_back(std::string(kErrorPrefix) + step.error);
    }
  }
  return result;
}

}  // namespace bramble
