#pragma once
// The libzip sources of the built-in ZIP: a file being packed, read through its open descriptor,
// and a new archive written into a file of ours, so that the archive never exists under a name
// that anyone else could swap or open before it has its final rights.

#include <zip.h>

#include <cstdint>

#include "platform/fs/entry_reader.h"
#include "platform/fs/entry_writer.h"

namespace bramble {

// Read, seek and stat over an open file. Reads stop at the size the file had when it was
// opened; a change is caught by the reader afterwards.
struct TReaderSource {
  const EntryReader* reader;
  std::uint64_t offset = 0;
  zip_error_t error{};
};
zip_int64_t ReadFromEntry(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command);

// A new, empty archive written into the writer's file: open it with ZIP_CREATE | ZIP_TRUNCATE.
// It cannot be read back; nothing of it needs to be.
struct TWriterSource {
  EntryWriter* writer;
  std::uint64_t offset = 0;  // where the next write goes
  std::uint64_t size = 0;    // the end of what was written
  zip_error_t error{};
};
zip_int64_t WriteToEntry(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command);

}  // namespace bramble
