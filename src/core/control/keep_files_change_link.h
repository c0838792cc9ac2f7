#pragma once

#include <functional>

namespace bramble {

class TKeepFiles;

// An observer of a job manager's list; it unregisters itself when destroyed.
class TKeepFilesChangeLink {
 public:
  TKeepFilesChangeLink() = default;
  ~TKeepFilesChangeLink();
  TKeepFilesChangeLink(const TKeepFilesChangeLink&) = delete;
  TKeepFilesChangeLink& operator=(const TKeepFilesChangeLink&) = delete;

  TKeepFiles* Sender() const { return FSender; }
  std::function<void(TKeepFiles& sender)> OnChange;

  // Raises OnChange with the manager as sender.
  void Change();

 private:
  friend class TKeepFiles;
  TKeepFiles* FSender = nullptr;
};

}  // namespace bramble
