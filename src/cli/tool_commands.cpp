// The commands that try out a mask or a file name template, without any job.

#include "cli/cli_commands.h"
#include "cli/cli_error.h"
#include "core/jobs/masks.h"
#include "core/naming/file_name_formatter.h"

namespace bramble {

// Prints the regular expression the mask becomes and whether it matches the second word. Exit OK
// only on a match.
int MaskCommand(CliCall& call) {
  const auto& words = call.args.Exactly(2);
  const std::string pattern = MaskToRegExp(words[0]);
  const bool match = MatchRegExp(pattern, words[1]);
  call.out << "pattern: " << pattern << "\nmatch: " << (match ? "yes" : "no") << '\n';
  return match ? kExitOk : kExitNo;
}

// All three options are required. The path is expanded from them and the template, and the exit is
// No when IsBadFormattedPath flags the result.
int FormatCommand(CliCall& call) {
  const auto work = call.args.TakeValue("--work");
  const auto dest = call.args.TakeValue("--dest");
  const auto file = call.args.TakeValue("--file");
  if (!work || !dest || !file) throw CliError("format needs --work, --dest and --file");
  const std::string& formatter = call.args.Exactly(1)[0];
  const std::string path = ExpandFileNameFormatter(*work, *dest, *file, formatter);
  const bool bad = IsBadFormattedPath(path);
  call.out << "path: " << path << "\nbad path: " << (bad ? "yes" : "no") << '\n';
  return bad ? kExitNo : kExitOk;
}

}  // namespace bramble
