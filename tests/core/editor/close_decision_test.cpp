/*
 * Checks ShouldStartServiceOnClose against a baseline where every fact allows a start, then
 * against cases that each change a single fact, which must each block the start.
 */
#include "core/editor/close_decision.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

TEST(CloseDecisionTest, StartsTheServiceOnlyWhenEveryConditionHolds) {
  struct Case {
    const char* what;
    CloseFacts facts;
    bool start;
  };
  // These are the only values that allow a start. Each case below changes one field, so each
  // condition is shown to be needed on its own.
  const CloseFacts all{.system_shutting_down = false,
                       .exit_and_stop = false,
                       .start_service_when_close = true,
                       .service_installed = true,
                       .service_running = false};
  auto with = [&](auto change) {
    CloseFacts facts = all;
    change(facts);
    return facts;
  };
  const Case cases[] = {
      {"all conditions hold", all, true},
      {"system shuts down", with([](CloseFacts& f) { f.system_shutting_down = true; }), false},
      {"Exit and Stop Service", with([](CloseFacts& f) { f.exit_and_stop = true; }), false},
      {"setting off", with([](CloseFacts& f) { f.start_service_when_close = false; }), false},
      {"not installed", with([](CloseFacts& f) { f.service_installed = false; }), false},
      {"already running", with([](CloseFacts& f) { f.service_running = true; }), false},
      {"nothing set", CloseFacts{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ShouldStartServiceOnClose(c.facts), c.start) << c.what;
}

}  // namespace
}  // namespace bramble
