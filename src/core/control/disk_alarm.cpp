/*
 * Turns a drive's free space into disk alarms. Bytes become gigabytes counted in whole mebibytes,
 * and DiskAlarmsFor compares the new value with the last alarmed one on a graded scale. The Send
 * functions then build the message and raise the notify event. The message text comes from the
 * language text, then the built-in text, and finally falls back to the drive name alone.
 */
#include "core/control/disk_alarm.h"

#include <array>
#include <cmath>

#include "core/notify/notify_event.h"
#include "core/text/format.h"
#include "core/text/language.h"
#include "core/time/date_time.h"
#include "platform/locale/locale_numbers.h"

namespace bramble {
namespace {

constexpr int kTextDiskSpaceLow = 536;
constexpr int kTextDiskFull = 537;
constexpr std::int64_t kMebibyte = 1024 * 1024;
// From 50 GB upward no size alarm is raised, and `last` is left as it was.
constexpr double kNoAlarmFrom = 50;

// The steps of the scale: finer where little is left.
double StepFor(double free) {
  // Example: 0.73 GB is counted in tenths, 3.2 in halves, 12 in whole gigabytes, 30 in fives.
  if (free < 1) return 0.1;
  if (free < 5) return 0.5;
  if (free < 20) return 1;
  return 5;
}

// A value halfway between two steps goes to the even one, whatever rounding mode another part of
// the process may have set.
double RoundHalfToEven(double value) {
  const double nearest = std::round(value);
  if (std::fabs(value - std::trunc(value)) != 0.5) return nearest;
  // Example: 2.5 becomes 2*round(1.25) = 2, and 3.5 becomes 2*round(1.75) = 4; 2.6 keeps
  // std::round's 3.
  return 2 * std::round(value / 2);
}

template <std::size_t N>
std::string Message(int text_number, const std::array<text::FormatArg, N>& args,
                    const std::string& fallback) {
  // A translated text that does not format with these arguments gives way to the built-in one.
  auto message = text::TryFormat(LanguageText(text_number), args);
  if (!message) message = text::TryFormat(BuiltInText(text_number), args);
  return message.value_or(fallback);
}

}  // namespace

double FreeDiskGigabytes(std::int64_t free_bytes) {
  if (free_bytes <= 0) return 0;
  // The integer division drops the partial mebibyte first. Example: 1,610,612,736 bytes are 1536
  // MiB, which gives 1.5 GB.
  return static_cast<double>(free_bytes / kMebibyte) / 1024;
}

TDiskAlarms DiskAlarmsFor(double free, double last) {
  TDiskAlarms alarms;
  alarms.last = last;
  // A full drive is reported once: `last` becomes 0, and a later look that still finds 0 matches
  // it on the scale.
  if (free == 0 && last != 0) {
    alarms.full = true;
    alarms.last = 0;
  }
  if (free >= kNoAlarmFrom) return alarms;
  const double step = StepFor(free);
  // An alarm fires when `free` and `last` fall on different steps of the scale for the current
  // `free`. Example: last 3.0, free 2.7, step 0.5: 5.4 rounds to 5 and 6 stays 6, so the alarm
  // fires and last becomes 2.7. With last -1, the first look below 50 GB fires.
  if (RoundHalfToEven(free / step) != RoundHalfToEven(alarms.last / step)) {
    alarms.size = true;
    alarms.last = free;
  }
  return alarms;
}

std::string DiskFreeSizeText(double free, char decimal_separator) {
  const std::array<text::FormatArg, 1> args{text::FormatArg(free)};
  return text::FormatChecked("%2.2f", args, decimal_separator) + " GB";
}

void SendAlarmDiskFreeSize(const std::string& Disk, double FreeSize) {
  // The date and the time come from one reading of the clock, so they agree.
  const LocalDateTime now = LocalNowFields();
  const std::string size = DiskFreeSizeText(FreeSize, LocaleDecimalSeparator());
  const std::string date = FormatLogDate(now);
  const std::string time = FormatLogTime(now);
  NotifyEvent(kEventDiskSpaceLow,
              Message(kTextDiskSpaceLow, text::MakeFormatArgs(Disk, size, date, time), Disk));
}

void SendAlarmDiskFull(const std::string& Disk) {
  const LocalDateTime now = LocalNowFields();
  const std::string date = FormatLogDate(now);
  const std::string time = FormatLogTime(now);
  NotifyEvent(kEventDiskFull, Message(kTextDiskFull, text::MakeFormatArgs(Disk, date, time), Disk));
}

}  // namespace bramble
