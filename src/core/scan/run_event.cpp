/*
 * Fills a run event's text with the work folder and the local log date and time, then raises the
 * event.
 */
#include "core/scan/run_event.h"

#include "core/notify/notify_event.h"
#include "core/text/format.h"
#include "core/text/language.h"
#include "core/time/date_time.h"

namespace bramble {

void NotifyRunEvent(int event_code, int text_number, const std::string& start_folder) {
  const LocalDateTime now = LocalNowFields();
  const std::string date = FormatLogDate(now);
  const std::string time = FormatLogTime(now);
  const auto args = text::MakeFormatArgs(start_folder, date, time);
  auto message = text::TryFormat(LanguageText(text_number), args);
  if (!message) message = text::TryFormat(BuiltInText(text_number), args);
  // When neither text fits the arguments, the bare work folder is sent.
  NotifyEvent(event_code, message.value_or(start_folder));
}

}  // namespace bramble
