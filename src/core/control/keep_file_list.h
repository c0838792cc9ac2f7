#pragma once
// The ordered jobs of a job manager. The list owns its jobs: removing a job destroys it, after
// the job's run has ended.

#include <memory>
#include <string>
#include <vector>

#include "core/jobs/keep_file_item.h"

namespace bramble {

class TKeepFiles;

class TKeepFileList {
 public:
  explicit TKeepFileList(TKeepFiles* owner = nullptr) : Owner_(owner) {}
  ~TKeepFileList();
  TKeepFileList(const TKeepFileList&) = delete;
  TKeepFileList& operator=(const TKeepFileList&) = delete;

  int Count() const { return static_cast<int>(Items_.size()); }
  TKeepFileItem& operator[](int index) const { return *Items_[static_cast<size_t>(index)]; }
  auto begin() const { return Items_.begin(); }
  auto end() const { return Items_.end(); }

  // A new job wired to the owner; returns its index.
  int Add();
  int Insert(int index);
  // Takes over a job made elsewhere (loading); returns its index.
  int Append(std::unique_ptr<TKeepFileItem> item);
  // Takes the folder mark off the job's folder, stops the job, waits (serving the main loop) until its run has ended, then destroys it.
  // Out-of-range indexes are ignored.
  void Delete(int index);
  void Clear();

  // The periodic check, job by job in list order: the disk-space alarms of the job's drive (once
  // per drive), then the job's schedule.
  void CheckTime();

  // Index of the first job on the same folder as `folder` (ASCII letters folded), else -1.
  int FindItem(const std::string& folder) const;
  int FindStartedItem(const std::string& folder) const;

  // Puts the jobs in the order of the given permutation (sorting).
  void Reorder(std::vector<std::unique_ptr<TKeepFileItem>> items) { Items_ = std::move(items); }
  std::vector<std::unique_ptr<TKeepFileItem>> TakeAll() { return std::move(Items_); }

 private:
  void Wire(TKeepFileItem& item);
  void WaitUntilIdle(TKeepFileItem& item);

  TKeepFiles* Owner_;
  std::vector<std::unique_ptr<TKeepFileItem>> Items_;
};

// Two work folders are the same when equal after upper-casing the ASCII letters a-z only.
bool SameFolder(const std::string& a, const std::string& b);

}  // namespace bramble
