/*
 * Turns lock names into files in the runtime folder and takes or tests their lock through
 * lock_file.h. TryAcquire keeps the file open for as long as the NamedLock lives. IsHeld and
 * WaitUntilFree only open an existing file read-only and ask whether another open file locks byte
 * 0; WaitUntilFree asks again every 25 ms until the lock is free or the timeout has passed.
 */
#include "platform/service/named_lock.h"

#include <thread>

#include "platform/service/lock_file.h"
#include "platform/service/runtime_folder.h"

namespace bramble {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(25);

std::string FileNameOf(const std::string& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string file;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // Escaping '%' as well keeps names apart: "a/b" becomes "a%2Fb.lock" and "a%2Fb" becomes
    // "a%252Fb.lock".
    if (byte < 0x20 || byte == 0x7f || c == '/' || c == '%') {
      file += '%';
      file += kHex[byte >> 4];
      file += kHex[byte & 0xf];
    } else {
      file += c;
    }
  }
  return file + ".lock";
}

}  // namespace

std::string NamedLock::PathOf(const std::string& name) {
  return RuntimeFolder() + "/" + FileNameOf(name);
}

std::optional<NamedLock> NamedLock::TryAcquire(const std::string& name) {
  UniqueFd file = TakeLockFile(PathOf(name), 0644);
  if (file.get() < 0) return std::nullopt;
  return NamedLock(std::move(file));
}

bool NamedLock::IsHeld(const std::string& name) {
  const UniqueFd file = OpenLockFileToTest(PathOf(name));
  // A lock file that does not exist or cannot be opened counts as not held.
  return file.get() >= 0 && LockedElsewhere(file.get());
}

bool NamedLock::WaitUntilFree(const std::string& name, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (IsHeld(name)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

}  // namespace bramble
