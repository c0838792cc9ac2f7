#pragma once
// The address book: named contacts, each with one or more e-mail addresses, to which event
// notifications are mailed, and its list file EmailList.dat: a 4-byte count, then per contact its
// three texts (each a 4-byte length and bytes). Event items refer to a contact by its name.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

class ByteReader;
class ByteWriter;
class TBSWEmailContactList;

inline constexpr char kEmailListFileName[] = "EmailList.dat";
// The contact a new installation starts with; the default event list names it.
inline constexpr char kSampleContactName[] = "Default emails";
inline constexpr char kSampleContactEmails[] =
    "first.person@example.invalid,second.person@example.invalid";
inline constexpr char kSampleContactDescription[] = "Sample - delete me!";

class TBSWEmailContactItem {
 public:
  std::string UserName;
  std::string Emails;  // addresses separated by commas
  std::string Description;
  TBSWEmailContactList* Owner = nullptr;

  // The three texts in the order of the list file.
  void SaveToStream(ByteWriter& stream) const;
  void LoadFromStream(ByteReader& stream);

  friend bool operator==(const TBSWEmailContactItem& a, const TBSWEmailContactItem& b) {
    return a.UserName == b.UserName && a.Emails == b.Emails && a.Description == b.Description;
  }
};

class TBSWEmailContactList {
 public:
  TBSWEmailContactList() = default;
  TBSWEmailContactList(const TBSWEmailContactList&) = delete;
  TBSWEmailContactList& operator=(const TBSWEmailContactList&) = delete;

  // Appends an empty contact; returns its index.
  int Add();
  // Appends a contact and returns its index. When the name or the addresses are empty or the name
  // is taken nothing is added and 0 comes back, which callers cannot tell from the first index:
  // they look the name up when they need to know.
  int Add(const std::string& user_name, const std::string& emails, const std::string& description);
  // Inserts an empty contact at `index` (clamped to the list).
  void Insert(int index);
  // An index outside the list is ignored.
  void Delete(int index);
  void Clear();

  // The last contact whose name equals `user_name` exactly, or -1.
  int FindItemByName(std::string_view user_name) const;
  // The last contact one of whose comma-separated addresses equals `email` exactly; the pieces
  // are compared as they are, so a space after a comma belongs to the next address. An empty
  // `email` gives -1.
  int FindItemByEmail(std::string_view email) const;

  // Appends the sample contact (kSampleContactName) that a new installation starts with.
  void AddSampleContact();

  int Count() const { return static_cast<int>(items_.size()); }
  TBSWEmailContactItem& operator[](int index) { return items_.at(static_cast<std::size_t>(index)); }
  const TBSWEmailContactItem& operator[](int index) const {
    return items_.at(static_cast<std::size_t>(index));
  }

  void SaveToStream(ByteWriter& stream) const;
  // Clears the list first. Contacts without a name or without addresses are dropped; a cut or
  // damaged file keeps the contacts read whole before the damage. False when the data ended
  // before the count's last contact.
  bool LoadFromStream(std::string_view data);
  // Replaces the file atomically; false with the reason when it cannot be written.
  bool SaveToFile(const std::string& path, std::string* error = nullptr) const;
  // A missing file changes nothing; a damaged one is read as far as it goes.
  void LoadFromFile(const std::string& path);

 private:
  void Adopt(TBSWEmailContactItem item);

  // Items keep a pointer to their list; the list is neither copied nor moved.
  std::vector<TBSWEmailContactItem> items_;
};

}  // namespace bramble
