#pragma once
// The words a command was given after its name, taken apart option by option.

#include <optional>
#include <string>
#include <vector>

namespace bramble {

class CliArgs {
 public:
  explicit CliArgs(std::vector<std::string> words) : words_(std::move(words)) {}

  // Removes `flag` wherever it stands; whether it was there.
  bool TakeFlag(const std::string& flag);
  // Removes `option` and the word after it; throws CliError when that word is missing.
  std::optional<std::string> TakeValue(const std::string& option);
  // The words left: exactly `count` of them, no options; throws CliError otherwise.
  const std::vector<std::string>& Exactly(std::size_t count) const;
  // At least `count` words, no options.
  const std::vector<std::string>& AtLeast(std::size_t count) const;

 private:
  void NoOptionsLeft() const;
  std::vector<std::string> words_;
};

}  // namespace bramble
