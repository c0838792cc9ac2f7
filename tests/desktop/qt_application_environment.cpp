// One QApplication for the whole test program, on the platform the environment names (ctest
// sets offscreen): the program's own, which hands escaped exceptions to the error catcher.
#include <gtest/gtest.h>

#include <memory>

#include "desktop/catching_application.h"

namespace {

class QtApplicationEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<bramble::CatchingApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[32] = "bramble_desktop_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<bramble::CatchingApplication> app_;
};

const testing::Environment* const kQtApplication =
    testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
