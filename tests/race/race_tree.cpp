/*
 * Builds the racing tree and reads it back for the checks. WriteTree and WriteCanary lay out the
 * same file names from TreeFolders and TreeFiles, filled with TrackedContent or canary bytes.
 * SnapshotTree records every entry below a root as one comparable line per path. TakeCensus walks
 * an area, matches each plain file and each ZIP member to a tracked id by comparing it with the
 * exact expected bytes, and lists every match and every problem in the Census. The round number is
 * part of every tracked file's bytes, so a census only accepts files written for the round it is
 * given.
 */
#include "race/race_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/file_checks.h"

namespace bramble::testing {
namespace {

constexpr int kFilesPerFolder = 10;
constexpr time_t kOldStamp = 1715353200;  // 2024-05-10, ten days before the run's "now"
constexpr std::string_view kTrackedHead = "tracked ";
constexpr std::string_view kCanaryHead = "canary ";

// Empty parts drop out, so Join("", "a") and Join("a", "") both give "a", and Join("a", "b") gives
// "a/b".
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return name.empty() ? folder : folder + "/" + name;
}

// Bytes that compress a little, different for every seed.
std::string Filler(std::uint32_t seed, std::size_t size) {
  // Each byte advances the state by a multiply-add and takes one of the 11 characters of the table
  // from the state's top byte, so the same seed always yields the same bytes.
  std::string bytes(size, '\0');
  std::uint32_t state = seed * 2654435761u + 1;
  for (char& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<char>("abcdefgh\n\0\xff"[(state >> 24) % 11]);
  }
  return bytes;
}

// Any setup step that fails throws std::runtime_error instead of leaving a half-written tree
// behind.
void Check(bool done, const std::string& what) {
  if (!done) throw std::runtime_error(what);
}

void WriteOldFile(const std::string& path, const std::string& bytes, mode_t mode) {
  {
    // The stream is closed at the end of this scope, before chmod, so a 0444 mode cannot block the
    // write.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Check(out.good(), "cannot write " + path);
  }
  Check(::chmod(path.c_str(), mode) == 0, "cannot chmod " + path);
  // Both the access time and the write time are set. AT_SYMLINK_NOFOLLOW stamps the entry itself
  // if the path is a link.
  const struct timespec stamps[2] = {{kOldStamp, 0}, {kOldStamp, 0}};
  Check(::utimensat(AT_FDCWD, path.c_str(), stamps, AT_SYMLINK_NOFOLLOW) == 0,
        "cannot back-date " + path);
}

void MakeFolder(const std::string& path) {
  // An existing folder counts as made, so a tree can be written again over folders that are
  // already there.
  Check(::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST, "cannot make " + path);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string LinkText(const std::string& path) {
  // readlink writes no terminating zero; the string is cut to the returned length. A failure gives
  // an empty text, and a target longer than 4096 bytes is cut short.
  std::string text(4096, '\0');
  const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
  text.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
  return text;
}

void SnapshotInto(const std::string& root, const std::string& relative,
                  const std::set<std::string>& skipped, std::map<std::string, std::string>& lines) {
  for (const std::string& name : ListNames(Join(root, relative))) {
    // Skipped names apply only at the top level; the recursive call passes an empty set, so a
    // deeper entry named "work" is still recorded.
    if (relative.empty() && skipped.count(name)) continue;
    const std::string entry_relative = Join(relative, name);
    const std::string path = Join(root, entry_relative);
    struct stat entry {};
    // An entry that vanished between listing and lstat is left out. lstat also means a link to a
    // folder is recorded as a link and never descended into.
    if (::lstat(path.c_str(), &entry) != 0) continue;
    std::ostringstream line;
    line << std::oct << entry.st_mode << std::dec << " " << entry.st_uid << ":" << entry.st_gid
         << " " << entry.st_size << " " << entry.st_mtim.tv_sec << "." << entry.st_mtim.tv_nsec
         << " " << entry.st_nlink;
    // Regular files carry their full bytes, so a rewrite that keeps size and time still shows as a
    // change.
    if (S_ISREG(entry.st_mode)) line << " " << ReadAll(path);
    if (S_ISLNK(entry.st_mode)) line << " -> " << LinkText(path);
    lines[entry_relative] = line.str();
    if (S_ISDIR(entry.st_mode)) SnapshotInto(root, entry_relative, {}, lines);
  }
}

// The id whose bytes these are; -1 when they are nobody's, with the reason.
int Identify(const std::string& bytes, int round, std::string& problem) {
  // Canary bytes are checked first, so a canary file found in the tree is reported as such rather
  // than as untracked bytes.
  if (bytes.starts_with(kCanaryHead)) {
    problem = "holds root's canary bytes";
    return -1;
  }
  int id = -1;
  int of_round = -1;
  // The id and round are only read from the head; the whole content must then equal TrackedContent
  // exactly. A copy cut short or with altered bytes therefore fails and counts as damaged.
  if (bytes.starts_with(kTrackedHead) &&
      std::sscanf(bytes.c_str() + kTrackedHead.size(), "%d round %d", &id, &of_round) == 2 &&
      of_round == round && bytes == TrackedContent(id, round)) {
    return id;
  }
  problem = bytes.starts_with(kTrackedHead) ? "holds damaged tracked bytes"
                                            : "holds bytes of no tracked file";
  return -1;
}

void CensusOfArchive(const std::string& path, const std::string& shown, int round,
                     Census& census) {
  // The whole archive is read into memory and opened from that buffer. ZIP_CHECKCONS asks libzip
  // to check the archive's consistency on open.
  const std::string bytes = ReadAll(path);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error)
                          : nullptr;
  zip_error_fini(&error);
  if (!archive) {
    // When opening failed, the buffer source is freed here.
    if (source) zip_source_free(source);
    census.problems.push_back(shown + " is not a readable archive");
    return;
  }
  const zip_int64_t members = zip_get_num_entries(archive, 0);
  // A wrong member count is recorded as a problem, but every member is still identified below.
  if (members != 1) census.problems.push_back(shown + " holds " + std::to_string(members) +
                                              " members instead of one");
  for (zip_int64_t index = 0; index < members; ++index) {
    zip_stat_t stat;
    zip_file_t* member = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (!member || zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
      if (member) zip_fclose(member);
      census.problems.push_back(shown + " has a member that cannot be read");
      continue;
    }
    std::string content(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t got = zip_fread(member, content.data(), content.size());
    zip_fclose(member);
    std::string problem;
    // Only a full read is identified; fewer bytes than the recorded size give a "short member"
    // problem.
    const int id = got == static_cast<zip_int64_t>(content.size())
                       ? Identify(content, round, problem)
                       : (problem = "has a short member", -1);
    if (id >= 0) {
      census.archived[id].push_back(shown);
    } else {
      census.problems.push_back(shown + " " + problem);
    }
  }
  // zip_discard closes the read-only archive without writing anything back.
  zip_discard(archive);
}

void CensusOf(const std::string& root, const std::string& relative, const std::string& label,
              int round, Census& census) {
  for (const std::string& name : ListNames(Join(root, relative))) {
    const std::string entry_relative = Join(relative, name);
    const std::string path = Join(root, entry_relative);
    const std::string shown = label + "/" + entry_relative;
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) continue;
    if (S_ISDIR(entry.st_mode)) {
      CensusOf(root, entry_relative, label, round, census);
    } else if (S_ISREG(entry.st_mode)) {
      // Files named .zip are counted only by their members, never as plain files, even when they
      // cannot be read as archives.
      if (name.ends_with(".zip")) {
        CensusOfArchive(path, shown, round, census);
        continue;
      }
      std::string problem;
      const int id = Identify(ReadAll(path), round, problem);
      if (id >= 0) {
        census.plain[id].push_back(shown);
      } else {
        census.problems.push_back(shown + " " + problem);
      }
    } else if (!S_ISLNK(entry.st_mode)) {
      census.problems.push_back(shown + " is neither a file, a folder nor a link");
    }
  }
}

}  // namespace

std::vector<std::string> TreeFolders() {
  return {"", "a", "a/b", "c"};
}

std::vector<std::string> TreeFiles() {
  std::vector<std::string> files;
  const auto folders = TreeFolders();
  for (std::size_t folder = 0; folder < folders.size(); ++folder) {
    for (int n = 0; n < kFilesPerFolder; ++n) {
      char name[16];
      // Numbers run on across folders: folder index 2 ("a/b") with n = 3 gives "a/b/f23.dat",
      // which is id 23, its index in the returned list.
      std::snprintf(name, sizeof name, "f%02d.dat", static_cast<int>(folder) * kFilesPerFolder + n);
      files.push_back(Join(folders[folder], name));
    }
  }
  return files;
}

std::string TrackedContent(int id, int round) {
  const std::string head =
      std::string(kTrackedHead) + std::to_string(id) + " round " + std::to_string(round) + "\n";
  // For id 23 in round 2: the head is "tracked 23 round 2\n", the filler seed is 23 * 7919 + 2 =
  // 182139, and the filler is 700 + 53 * 23 = 1919 bytes.
  return head + Filler(static_cast<std::uint32_t>(id * 7919 + round), 700 + 53 * id);
}

void WriteTree(const std::string& root, int round, uid_t owner, gid_t group) {
  for (const std::string& folder : TreeFolders()) {
    MakeFolder(Join(root, folder));
    Check(::chown(Join(root, folder).c_str(), owner, group) == 0, "cannot chown " + folder);
  }
  const auto files = TreeFiles();
  for (std::size_t id = 0; id < files.size(); ++id) {
    const std::string path = Join(root, files[id]);
    // Every fifth id (0, 5, 10, ...) is written read-only.
    WriteOldFile(path, TrackedContent(static_cast<int>(id), round), id % 5 == 0 ? 0444 : 0644);
    Check(::lchown(path.c_str(), owner, group) == 0, "cannot chown " + path);
  }
}

void WriteCanary(const std::string& root) {
  // Canary folders and files are not chowned and so stay with the user running the test. Every
  // third id is read-only.
  for (const std::string& folder : TreeFolders()) MakeFolder(Join(root, folder));
  const auto files = TreeFiles();
  for (std::size_t id = 0; id < files.size(); ++id) {
    const std::string bytes = std::string(kCanaryHead) + files[id] + "\n" +
                              Filler(static_cast<std::uint32_t>(id) + 100000, 300);
    WriteOldFile(Join(root, files[id]), bytes, id % 3 == 0 ? 0444 : 0644);
  }
}

bool IsCanaryContent(const std::string& bytes) {
  return bytes.starts_with(kCanaryHead);
}

std::map<std::string, std::string> SnapshotTree(const std::string& root,
                                                const std::set<std::string>& skipped) {
  std::map<std::string, std::string> lines;
  SnapshotInto(root, "", skipped, lines);
  return lines;
}

int Census::PlainCount(int id) const {
  const auto found = plain.find(id);
  // An id with no entry counts as zero.
  return found == plain.end() ? 0 : static_cast<int>(found->second.size());
}

int Census::ArchivedCount(int id) const {
  const auto found = archived.find(id);
  return found == archived.end() ? 0 : static_cast<int>(found->second.size());
}

void TakeCensus(const std::string& root, const std::string& label, int round, Census& census) {
  CensusOf(root, "", label, round, census);
}

}  // namespace bramble::testing
