#pragma once
// Starting the service program the way a service manager would: detached from whoever started it.

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bramble {

// Starts `executable` without arguments in a session of its own, in "/", with standard input from
// /dev/null, standard output and error into `output_fd`, no other descriptor of ours, default
// signal handling, and our environment with `environment` put over it. The process id, or nothing
// with errno set.
std::optional<pid_t> StartDetached(
    const std::string& executable,
    const std::vector<std::pair<std::string, std::string>>& environment, int output_fd);

// Collects the exit of a process StartDetached gave, whenever it comes, so that it leaves no
// zombie behind in a program that lives on (the desktop program).
void CollectExitLater(pid_t pid);

}  // namespace bramble
