/*
 * Consumes a command's words in a fixed order. TakeFlag and TakeValue remove the options a command
 * knows, then Exactly or AtLeast check that only positional words are left and return them. Those
 * checks therefore rely on every known option having been taken first: any word still starting
 * with '-' and a non-digit is reported as unknown.
 */
#include "cli/cli_args.h"

#include <algorithm>

#include "cli/cli_error.h"

namespace bramble {

bool CliArgs::TakeFlag(const std::string& flag) {
  // Only the first match is removed. A repeated flag leaves its other copies behind, and
  // NoOptionsLeft later reports them as unknown options.
  const auto at = std::find(words_.begin(), words_.end(), flag);
  if (at == words_.end()) return false;
  words_.erase(at);
  return true;
}

std::optional<std::string> CliArgs::TakeValue(const std::string& option) {
  const auto at = std::find(words_.begin(), words_.end(), option);
  if (at == words_.end()) return std::nullopt;
  // An option that is the last word has nothing to take. The following word is not checked, so for
  // {"--count","--json"} the value is "--json".
  if (at + 1 == words_.end()) throw CliError(option + " needs a value");
  std::string value = *(at + 1);
  words_.erase(at, at + 2);
  return value;
}

void CliArgs::NoOptionsLeft() const {
  for (const std::string& word : words_) {
    // A lone "-" and negative numbers are values.
    if (word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9')) {
      throw CliError("unknown option " + word);
    }
  }
}

const std::vector<std::string>& CliArgs::Exactly(std::size_t count) const {
  NoOptionsLeft();
  if (words_.size() != count) {
    throw CliError("expected " + std::to_string(count) + " argument(s), got " +
                   std::to_string(words_.size()));
  }
  return words_;
}

const std::vector<std::string>& CliArgs::AtLeast(std::size_t count) const {
  NoOptionsLeft();
  if (words_.size() < count) {
    throw CliError("expected at least " + std::to_string(count) + " argument(s)");
  }
  return words_;
}

}  // namespace bramble
