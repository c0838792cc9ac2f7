#pragma once
// The names under which the service is registered and found, and the desktop program's names it
// waits for and starts.

namespace bramble {

inline constexpr char kServiceName[] = "ServiceBrambleSweeperVer1";
inline constexpr char kServiceDisplayName[] = "Bramble Sweeper Service";
// The desktop program holds this lock while it runs.
inline constexpr char kDesktopInstanceLock[] = "Bramble SweeperOneInstance32.Default";
inline constexpr char kDesktopProgram[] = "brambleui";

}  // namespace bramble
