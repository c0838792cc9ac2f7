/*
 * Tests EnabledAfterEdit. It decides whether a job is enabled once its editor closes, from the
 * enabled state before the edit, the editor's result, and whether the editor was opened by a
 * command or by a double click.
 */
#include "core/editor/job_edit_rules.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

TEST(JobEditRulesTest, PreviousStateComesBackExceptScanNowFromADoubleClick) {
  struct Case {
    bool was_enabled;
    TEditResult result;
    TEditOrigin origin;
    bool enabled_after;
  };
  using R = TEditResult;
  using O = TEditOrigin;
  // Only kScanNow from a double click enables a job that was disabled. Every other pair returns
  // the state the job had before.
  const Case cases[] = {
      {false, R::kCancel, O::kCommand, false},     {true, R::kCancel, O::kCommand, true},
      {false, R::kOk, O::kCommand, false},         {true, R::kOk, O::kCommand, true},
      // From the menu even "Scan Now!" gives the old state back.
      {false, R::kScanNow, O::kCommand, false},    {true, R::kScanNow, O::kCommand, true},
      {false, R::kCancel, O::kDoubleClick, false}, {true, R::kCancel, O::kDoubleClick, true},
      {false, R::kOk, O::kDoubleClick, false},     {true, R::kOk, O::kDoubleClick, true},
      {false, R::kScanNow, O::kDoubleClick, true}, {true, R::kScanNow, O::kDoubleClick, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EnabledAfterEdit(c.was_enabled, c.result, c.origin), c.enabled_after)
        << c.was_enabled << " " << static_cast<int>(c.result) << " " << static_cast<int>(c.origin);
  }
}

}  // namespace
}  // namespace bramble
