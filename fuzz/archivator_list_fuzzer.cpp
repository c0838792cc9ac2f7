// Archivators.dat: a list read from any bytes saves to bytes that read back to the same list.

#include <string>

#include "core/io/byte_stream.h"
#include "core/naming/archivator_list.h"
#include "fuzz_support.h"

namespace {

std::string Saved(const bramble::TArchivatorList& list) {
  std::string bytes;
  bramble::ByteWriter writer(bytes);
  list.SaveToStream(writer);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bramble::TArchivatorList list;
  (void)list.LoadFromStream(bramble::fuzz::AsText(data, size));
  const std::string saved = Saved(list);
  bramble::TArchivatorList again;
  if (!again.LoadFromStream(saved) || Saved(again) != saved) {
    bramble::fuzz::Broken("a saved archiver list reads back different");
  }
  return 0;
}
