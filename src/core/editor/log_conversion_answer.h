#pragma once
// The one-time question about job logs of the older format: what each answer does to the two
// settings that remember it.

#include "core/settings/settings.h"

namespace bramble {

enum class TLogConversionAnswer {
  kCancel,      // asked again at the next start
  kConvert,     // convert now; never asked again at start
  kDontChange,  // leave the old logs; never asked again at start
};

// Applies `answer` to `settings`; true when the old logs are to be converted now. A conversion
// counts as chosen only once it has run: the caller then sets IsConvertedOldLogsToNewFormat.
bool ApplyLogConversionAnswer(TLogConversionAnswer answer, Settings& settings);

// Whether the desktop program asks at start.
bool AsksAboutOldLogsAtStart(const Settings& settings);

}  // namespace bramble
