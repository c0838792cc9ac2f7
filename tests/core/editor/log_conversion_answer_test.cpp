#include "core/editor/log_conversion_answer.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

TEST(LogConversionAnswerTest, EachAnswerSetsWhatTheNextStartAndTheSettingsPageSee) {
  struct Case {
    TLogConversionAnswer answer;
    bool convert_now;
    bool asked_again_at_start;
    bool converted_flag;  // before the conversion has run
  };
  const Case cases[] = {
      {TLogConversionAnswer::kConvert, true, false, true},  // the flag stays until the run sets it
      {TLogConversionAnswer::kDontChange, false, false, false},
      {TLogConversionAnswer::kCancel, false, true, false},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.IsConvertedOldLogsToNewFormat = true;  // what an earlier answer left
    EXPECT_TRUE(AsksAboutOldLogsAtStart(settings));
    EXPECT_EQ(ApplyLogConversionAnswer(c.answer, settings), c.convert_now);
    EXPECT_EQ(AsksAboutOldLogsAtStart(settings), c.asked_again_at_start);
    EXPECT_EQ(settings.IsConvertedOldLogsToNewFormat, c.converted_flag);
  }
}

}  // namespace
}  // namespace bramble
