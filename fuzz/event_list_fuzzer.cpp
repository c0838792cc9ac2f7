// EventList.dat: a list read from any bytes saves to bytes that read back to the same list.

#include <string>

#include "core/notify/event_list.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bramble::TBSWEventList list;
  list.LoadFromStream(bramble::fuzz::AsText(data, size));
  const std::string saved = list.SaveToStream();
  bramble::TBSWEventList again;
  again.LoadFromStream(saved);
  if (again.Count() != list.Count() || again.SaveToStream() != saved) {
    bramble::fuzz::Broken("a saved event list reads back different");
  }
  return 0;
}
