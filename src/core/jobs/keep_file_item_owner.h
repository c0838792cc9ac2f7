#pragma once

namespace bramble {

class TKeepFileItem;

// What a job asks of the list that holds it: the job manager's start queue and folder icons.
class TKeepFileItemOwner {
 public:
  virtual void GoToStartQueue(TKeepFileItem& item) = 0;
  virtual void ProcessCompleted(TKeepFileItem& item) = 0;
  virtual void RedrawFolderIcon(TKeepFileItem& item) = 0;

 protected:
  ~TKeepFileItemOwner() = default;
};

}  // namespace bramble
