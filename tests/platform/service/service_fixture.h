#pragma once
// Folders of the test's own for everything service control keeps (pid files, named locks, logs,
// registrations), so that the tests never touch the machine's services.

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace bramble::testing {

inline std::string MadeFolder(const std::string& path) {
  ::mkdir(path.c_str(), 0755);
  return path;
}

class ServiceFolders {
 public:
  const TempDir& dir() const { return dir_; }
  std::string runtime() const { return dir_ / "run"; }
  std::string registrations() const { return dir_ / "services"; }

 private:
  TempDir dir_;
  ScopedVariable runtime_{"BRAMBLE_RUNTIME_DIR", MadeFolder(dir_ / "run")};
  ScopedVariable registrations_{"BRAMBLE_SERVICE_DIR", dir_ / "services"};
};

// Waits, with a generous deadline, until `condition` holds; whether it came to hold.
template <typename Condition>
bool Eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace bramble::testing
