/*
 * Turns each answer to the old-log question into changes to two settings flags. kConvert and
 * kDontChange set the do-not-ask flag and kCancel leaves it as it was. Both refusals clear the
 * converted flag.
 */
#include "core/editor/log_conversion_answer.h"

namespace bramble {

bool ApplyLogConversionAnswer(TLogConversionAnswer answer, Settings& settings) {
  switch (answer) {
    case TLogConversionAnswer::kConvert:
      settings.DontShowMessageConvertOldLogsToNewFormat = true;
      return true;
    case TLogConversionAnswer::kDontChange:
      settings.DontShowMessageConvertOldLogsToNewFormat = true;
      settings.IsConvertedOldLogsToNewFormat = false;
      return false;
    case TLogConversionAnswer::kCancel:
      settings.IsConvertedOldLogsToNewFormat = false;
      return false;
  }
  return false;
}

bool AsksAboutOldLogsAtStart(const Settings& settings) {
  return !settings.DontShowMessageConvertOldLogsToNewFormat;
}

}  // namespace bramble
