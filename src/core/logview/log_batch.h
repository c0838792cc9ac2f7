#pragma once
// What the restore and report batches share: the question before a file is overwritten, the
// progress hand-over, and the result lines the result window shows.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace bramble {

// The answers of the question "File ... already exists. Do rewrite it?".
enum class TOverwriteAnswer {
  Yes,    // overwrite this one
  No,     // leave it and skip the row
  Abort,  // skip the row and end the batch
  All,    // overwrite, and ask no more in this batch
};
// Asked with the path of the file that would be overwritten.
using TOverwriteQuestion = std::function<TOverwriteAnswer(const std::string& path)>;

// Told before each row a batch handles (its index and its file); false cancels the batch.
using TBatchProgress = std::function<bool(std::size_t row, const std::string& file)>;

// The state one batch carries from row to row, and its result lines: "+" + path for a success,
// "-" + path followed by a line with the error text for a failure.
struct TBatchState {
  bool AskBeforeOverwriting = true;  // "All" switches it off for the rest of the batch
  bool Aborted = false;              // "Abort" was answered or the progress cancelled
  std::vector<std::string> ResultLines;

  void Succeeded(const std::string& path) { ResultLines.push_back("+" + path); }
  void Failed(const std::string& path, const std::string& error) {
    ResultLines.push_back("-" + path);
    ResultLines.push_back(error);
  }
};

}  // namespace bramble
