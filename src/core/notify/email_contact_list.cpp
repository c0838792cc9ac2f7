/*
 * Keeps the address book in a vector and writes and reads it in the list-file format.
 * LoadFromStream and the item loader read each length and its bytes back in the order SaveToStream
 * writes them. Every stored item points back to the list through Adopt or Insert. Lookups scan
 * from the end, so the last match wins. Saving replaces the file atomically with owner-only
 * permissions, and loading keeps the contacts read before any damage.
 */
#include "core/notify/email_contact_list.h"

#include <algorithm>
#include <system_error>

#include "core/io/byte_stream.h"
#include "core/logs/logger.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/read_file.h"

namespace bramble {
namespace {

// Addresses are personal data of the user's colleagues: the owner alone reads them.
constexpr mode_t kListFileMode = 0600;

template <typename Matches>
int LastIndexWhere(const std::vector<TBSWEmailContactItem>& items, Matches matches) {
  // The index is an int so the loop can end at -1; an empty list gives -1 at once.
  for (auto i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
    if (matches(items[static_cast<std::size_t>(i)])) return i;
  }
  return -1;
}

bool HasAddress(std::string_view emails, std::string_view email) {
  // The pieces are not trimmed. Example: for "a@x,b@y" and "b@y", the first piece "a@x" fails,
  // then substr(4, npos - 4) gives "b@y", which matches.
  for (std::size_t start = 0;;) {
    const std::size_t comma = emails.find(',', start);
    if (emails.substr(start, comma - start) == email) return true;
    if (comma == std::string_view::npos) return false;
    start = comma + 1;
  }
}

bool Usable(const TBSWEmailContactItem& item) {
  return !item.UserName.empty() && !item.Emails.empty();
}

}  // namespace

void TBSWEmailContactItem::SaveToStream(ByteWriter& stream) const {
  for (const std::string* text : {&UserName, &Emails, &Description}) stream.WriteString(*text);
}

void TBSWEmailContactItem::LoadFromStream(ByteReader& stream) {
  for (std::string* text : {&UserName, &Emails, &Description}) {
    // A length of zero or less is an empty text with no bytes behind it.
    const std::int32_t length = stream.ReadInt32();
    *text = length > 0 ? stream.ReadBytes(static_cast<std::size_t>(length)) : std::string();
  }
}

void TBSWEmailContactList::Adopt(TBSWEmailContactItem item) {
  item.Owner = this;
  items_.push_back(std::move(item));
}

int TBSWEmailContactList::Add() {
  Adopt(TBSWEmailContactItem{});
  return Count() - 1;
}

int TBSWEmailContactList::Add(const std::string& user_name, const std::string& emails,
                              const std::string& description) {
  if (user_name.empty() || emails.empty() || FindItemByName(user_name) >= 0) return 0;
  Adopt(TBSWEmailContactItem{user_name, emails, description});
  return Count() - 1;
}

void TBSWEmailContactList::Insert(int index) {
  // Example: with 2 items, Insert(-3) puts the new contact first and Insert(99) puts it at index
  // 2.
  const auto at = static_cast<std::size_t>(std::clamp(index, 0, Count()));
  TBSWEmailContactItem item;
  item.Owner = this;
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
}

void TBSWEmailContactList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
}

void TBSWEmailContactList::Clear() {
  items_.clear();
}

int TBSWEmailContactList::FindItemByName(std::string_view user_name) const {
  return LastIndexWhere(
      items_, [&](const TBSWEmailContactItem& item) { return item.UserName == user_name; });
}

int TBSWEmailContactList::FindItemByEmail(std::string_view email) const {
  // Without this check, a trailing comma such as "a@x," would yield an empty piece that matches an
  // empty `email`.
  if (email.empty()) return -1;
  return LastIndexWhere(
      items_, [&](const TBSWEmailContactItem& item) { return HasAddress(item.Emails, email); });
}

void TBSWEmailContactList::AddSampleContact() {
  // Add refuses a name already present, so repeated calls leave one sample contact.
  Add(kSampleContactName, kSampleContactEmails, kSampleContactDescription);
}

void TBSWEmailContactList::SaveToStream(ByteWriter& stream) const {
  stream.WriteInt32(Count());
  for (const TBSWEmailContactItem& item : items_) item.SaveToStream(stream);
}

bool TBSWEmailContactList::LoadFromStream(std::string_view data) {
  Clear();
  ByteReader in(data);
  try {
    // Every contact takes at least its three lengths, so reading stops with the data whatever
    // the count claims.
    const std::int32_t count = in.ReadInt32();
    for (std::int32_t i = 0; i < count; ++i) {
      if (in.AtEnd()) return false;
      TBSWEmailContactItem item;
      item.LoadFromStream(in);
      // An unusable contact is still read to its end, so the next one starts at the right byte. A
      // contact added through Add() with empty texts is therefore lost on the next load.
      if (Usable(item)) Adopt(std::move(item));
    }
  } catch (const TruncatedDataError&) {
    return false;
  }
  return true;
}

bool TBSWEmailContactList::SaveToFile(const std::string& path, std::string* error) const {
  std::string content;
  ByteWriter out(content);
  SaveToStream(out);
  std::string reason;
  if (WriteFileAtomically(path, content, kListFileMode, &reason)) return true;
  TLogger::getInstance().error("TBSWEmailContactList.SaveToFile() - " + reason);
  if (error) *error = reason;
  return false;
}

void TBSWEmailContactList::LoadFromFile(const std::string& path) {
  std::optional<std::string> content;
  try {
    content = ReadFileIfExists(path);
  } catch (const std::system_error& failure) {
    TLogger::getInstance().error("TBSWEmailContactList.LoadFromFile() - " +
                                 std::string(failure.what()));
    return;
  }
  // A missing file or a failed read returns before LoadFromStream, so the list is not cleared.
  if (!content) return;
  if (!LoadFromStream(*content))
    TLogger::getInstance().error("TBSWEmailContactList.LoadFromFile() - damaged data in " + path);
}

}  // namespace bramble
