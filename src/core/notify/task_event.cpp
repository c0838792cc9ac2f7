/*
 * Reports that a job was enabled or disabled, with a sentence naming its work folder, chosen
 * through a chain of fallbacks.
 */
#include "core/notify/task_event.h"

#include "core/notify/event_list.h"
#include "core/notify/notify_event.h"
#include "core/text/format.h"
#include "core/text/language.h"

namespace bramble {

void NotifyTaskEnabledChanged(bool enabled, const std::string& start_folder) {
  const int text_number = enabled ? kTextTaskEnabled : kTextTaskDisabled;
  const auto args = text::MakeFormatArgs(start_folder);
  // Tries the language table's text first, then the built-in one; if neither formats, the bare
  // folder is sent as the message.
  auto message = text::TryFormat(LanguageText(text_number), args);
  if (!message) message = text::TryFormat(BuiltInText(text_number), args);
  NotifyEvent(enabled ? ecTaskEnabled : ecTaskDisabled, message.value_or(start_folder));
}

}  // namespace bramble
