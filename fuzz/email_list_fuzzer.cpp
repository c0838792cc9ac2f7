// EmailList.dat: a contact list read from any bytes saves to bytes that read back to the same list.

#include <string>

#include "core/io/byte_stream.h"
#include "core/notify/email_contact_list.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bramble::TBSWEmailContactList list;
  (void)list.LoadFromStream(bramble::fuzz::AsText(data, size));
  std::string saved;
  bramble::ByteWriter writer(saved);
  list.SaveToStream(writer);
  bramble::TBSWEmailContactList again;
  if (!again.LoadFromStream(saved) || again.Count() != list.Count()) {
    bramble::fuzz::Broken("a saved contact list does not read back whole");
  }
  for (int i = 0; i < list.Count(); ++i) {
    if (!(again[i] == list[i])) bramble::fuzz::Broken("a saved contact reads back different");
  }
  return 0;
}
