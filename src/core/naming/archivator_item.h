#pragma once
// One external archiver: where its program is, the extension of its archives and the two command
// templates that pack one file and unpack an archive.

#include <functional>
#include <string>

#include "platform/fs/folder_handle.h"

namespace bramble {

class ByteReader;
class ByteWriter;
class TArchivatorList;

inline constexpr std::string_view kArchivatorNotFound = "Archivator %s not found.";
inline constexpr std::string_view kArchivatorWrongParameters =
    "Archivator %s has wrong parameters.";
inline constexpr std::string_view kUnknownArchivatorError =
    "Unknown archivator error. (ExitCode = %d)";

// Asked while an archiver runs; true ends it (the job is being stopped).
using TStopRequested = std::function<bool()>;

class TArchivatorItem {
 public:
  std::string ExePath;    // the folder that holds the archiver's program
  std::string Extension;  // of its archives, without the dot
  std::string Name = "Unknown archivator";
  std::string AddFileCommand = "a %1 %2";
  std::string ExtractCommand = "e %1 %2";
  TArchivatorList* Owner = nullptr;
  std::string LastError;  // of the last AddFile or ExtractFile; empty after a success

  // Packs the file `file_name` (a full path) into `destination` + "." + Extension; `destination`
  // then names the archive. True when the archive exists afterwards, even when the archiver
  // reported an error. An archiver that is not there or whose command cannot be prepared
  // switches external packing off for the rest of the process.
  bool AddFile(const std::string& file_name, std::string& destination,
               const TStopRequested& stop_requested = {});
  // The same for the entry `name` of an open folder (where the archiver starts): what the walk
  // holds, so a folder swapped meanwhile cannot change which file is packed.
  bool AddFile(const FolderHandle& folder, const std::string& name, std::string& destination,
               const TStopRequested& stop_requested = {});

  // Unpacks the archive `file_name` (a full path) into the folder of `destination`; true when
  // `destination` exists afterwards. Never switches external packing off.
  bool ExtractFile(const std::string& file_name, const std::string& destination);
  // The same for the archive `archive_name` of an open folder, where the archiver starts: it
  // unpacks into `output_path` (a folder with its trailing "/", as the archiver reaches it from
  // there). False only when the command cannot be prepared; what it unpacked is for the caller to
  // look at.
  bool ExtractFile(const FolderHandle& folder, const std::string& archive_name,
                   const std::string& output_path);

  // The five texts in the order of the list file.
  void SaveToStream(ByteWriter& stream) const;
  void LoadFromStream(ByteReader& stream);
  // True when every one of the five texts is set (an item without one is of no use).
  bool Complete() const;

  friend bool operator==(const TArchivatorItem& a, const TArchivatorItem& b) {
    return a.ExePath == b.ExePath && a.Extension == b.Extension && a.Name == b.Name &&
           a.AddFileCommand == b.AddFileCommand && a.ExtractCommand == b.ExtractCommand;
  }

 private:
  // The program of a command template, or an error in LastError.
  bool ProgramPath(const std::string& executable_name, std::string& program);
  // False only when a stop request ended the archiver; its failures are in LastError.
  bool Run(const std::string& program, const std::vector<std::string>& words,
           const FolderHandle& folder, const TStopRequested& stop_requested);
};

}  // namespace bramble
