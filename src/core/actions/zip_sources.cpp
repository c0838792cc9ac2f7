/*
 * Implements the two libzip source callbacks. ReadFromEntry serves libzip's reads, seeks and stats
 * from an open EntryReader. WriteToEntry takes the archive bytes libzip produces and hands each
 * block to an EntryWriter at a tracked offset. Each callback keeps its position and last error in
 * the state struct libzip passes back with every command. A failure is reported by storing a
 * zip_error there and returning -1; libzip then fetches that error with ZIP_SOURCE_ERROR.
 */
#include "core/actions/zip_sources.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace bramble {

zip_int64_t ReadFromEntry(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto& source = *static_cast<TReaderSource*>(state);
  const std::uint64_t size = source.reader->Opened().size;
  switch (command) {
    case ZIP_SOURCE_OPEN:
      // Every open starts again at byte 0, so a reopened source reads the file from the beginning.
      source.offset = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      // The read is clamped to what is left of the opened size. The inner min keeps an offset
      // beyond the end from underflowing: the read then asks for 0 bytes, which libzip takes as
      // end of file. Example: size 100, offset 90, length 4096 reads 10 bytes.
      const std::uint64_t wanted =
          std::min<std::uint64_t>(length, size - std::min(size, source.offset));
      const std::int64_t got = source.reader->ReadAt(data, wanted, source.offset);
      // A negative count is a failed read, and errno as ReadAt left it is stored as the system
      // error.
      if (got < 0) {
        zip_error_set(&source.error, ZIP_ER_READ, errno);
        return -1;
      }
      source.offset += static_cast<std::uint64_t>(got);
      return got;
    }
    case ZIP_SOURCE_SEEK: {
      // zip_source_seek_compute_offset reads the seek arguments in `data` and checks the result
      // against `size`. It returns the new offset, or -1 with the error already set.
      const zip_int64_t offset =
          zip_source_seek_compute_offset(source.offset, size, data, length, &source.error);
      if (offset < 0) return -1;
      source.offset = static_cast<std::uint64_t>(offset);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(source.offset);
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->size = size;
      // The entry's modification time is the last-write time the reader recorded when the file was
      // opened.
      stat->mtime = std::chrono::system_clock::to_time_t(source.reader->Opened().times.last_write);
      stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&source.error, data, length);
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      // libzip sends only the commands announced here, so a case added to the switch must also be
      // listed.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, -1);
    default:
      zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

zip_int64_t WriteToEntry(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto& sink = *static_cast<TWriterSource*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
    case ZIP_SOURCE_COMMIT_WRITE:    // the writer's commit makes it durable
    case ZIP_SOURCE_ROLLBACK_WRITE:  // an archive that failed is never committed
    case ZIP_SOURCE_REMOVE:
      return 0;
    case ZIP_SOURCE_BEGIN_WRITE:
      // A write session starts an empty archive: nothing written by an earlier session counts
      // toward the size.
      sink.offset = 0;
      sink.size = 0;
      return 0;
    case ZIP_SOURCE_WRITE:
      // WriteAt either writes all `length` bytes at the offset or fails, and a failure stores
      // errno.
      if (!sink.writer->WriteAt(data, length, sink.offset)) {
        zip_error_set(&sink.error, ZIP_ER_WRITE, errno);
        return -1;
      }
      sink.offset += length;
      // `size` keeps the furthest byte written, because libzip may seek back and overwrite earlier
      // bytes. Example: writes up to 1000, a seek to 10, then 20 bytes: offset becomes 30 and size
      // stays 1000.
      sink.size = std::max(sink.size, sink.offset);
      return static_cast<zip_int64_t>(length);
    case ZIP_SOURCE_SEEK_WRITE: {
      const zip_int64_t offset =
          zip_source_seek_compute_offset(sink.offset, sink.size, data, length, &sink.error);
      if (offset < 0) return -1;
      sink.offset = static_cast<std::uint64_t>(offset);
      return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
      return static_cast<zip_int64_t>(sink.offset);
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->size = sink.size;
      stat->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&sink.error, data, length);
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(
          ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
          ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
          ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
          ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    default:  // reading: there is nothing of an old archive to keep
      zip_error_set(&sink.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace bramble
