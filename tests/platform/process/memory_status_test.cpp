/*
 * Checks the memory figures three ways: ProcKilobyteValue against a fixed meminfo text,
 * ReadMemoryStatus against this live process, and ComputerName and UserName against the system's
 * answers.
 */
#include "platform/process/memory_status.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "platform/process/host_identity.h"

namespace bramble {
namespace {

TEST(ProcKilobyteValue, ReadsTheNamedLineOnly) {
  constexpr std::string_view kMeminfo =
      "MemTotal:       16316412 kB\n"
      "MemFree:         1000000 kB\n"
      "MemAvailable:    8000000 kB\n"
      "Broken:          abc kB\n"
      "Empty:\n";
  struct Case {
    std::string_view key;
    std::optional<std::uint64_t> bytes;
  };
  // Values in kB come back in bytes, so 16316412 kB becomes 16316412 * 1024. A key must match the
  // whole name before the colon. A non-numeric or missing number, or an absent key, gives nullopt.
  const std::vector<Case> cases = {
      {"MemTotal", 16316412ull * 1024},
      {"MemFree", 1000000ull * 1024},
      {"MemAvailable", 8000000ull * 1024},
      {"Mem", std::nullopt},  // a prefix of a key is no key
      {"Broken", std::nullopt},
      {"Empty", std::nullopt},
      {"VmRSS", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProcKilobyteValue(kMeminfo, c.key), c.bytes) << c.key;
  }
}

TEST(ReadMemoryStatus, GivesPlausibleFiguresOfThisProcess) {
  const MemoryStatus status = ReadMemoryStatus();
  ASSERT_TRUE(status.TotalPhysical && status.FreePhysical);
  ASSERT_TRUE(status.WorkingSet && status.PeakWorkingSet);
  EXPECT_GT(*status.TotalPhysical, 0u);
  EXPECT_LE(*status.FreePhysical, *status.TotalPhysical);
  EXPECT_GT(*status.WorkingSet, 0u);
  // The peak is the highest working set so far, so it cannot be below the current one.
  EXPECT_GE(*status.PeakWorkingSet, *status.WorkingSet);
}

TEST(HostIdentity, NamesTheMachineAndTheUser) {
  char host[256] = {};
  // One byte is held back so that host stays NUL-terminated even when the name fills the rest of
  // the buffer.
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  EXPECT_EQ(ComputerName(), std::string(host));
  const std::optional<std::string> user = UserName();
  ASSERT_TRUE(user);
  EXPECT_FALSE(user->empty());
}

}  // namespace
}  // namespace bramble
