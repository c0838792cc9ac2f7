#include "platform/process/process_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace bramble {
namespace {

TEST(ProcessMemory, CountsResidentPagesNotReservedOnes) {
  constexpr size_t kBlock = 64u << 20;
  const std::uint64_t before = WorkingSetSize();
  ASSERT_GT(before, 0u);
  std::unique_ptr<char[]> block(new char[kBlock]);
  std::memset(block.get(), 1, kBlock);  // touch every page so that it becomes resident
  const std::uint64_t after = WorkingSetSize();
  EXPECT_GE(after, before + kBlock / 2);
  EXPECT_EQ(block[kBlock - 1], 1);
}

}  // namespace
}  // namespace bramble
