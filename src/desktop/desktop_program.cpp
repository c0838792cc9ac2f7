#include "desktop/desktop_program.h"

#include <QApplication>
#include <QIcon>

#include "core/control/process_main_loop.h"
#include "desktop/qt_main_loop.h"

namespace bramble {

int RunDesktop(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Bramble Sweeper");
  QApplication::setWindowIcon(QIcon(":/icons/bramble.svg"));
  QtMainLoop loop;
  SetMainLoop(&loop);
  const int code = QApplication::exec();
  SetMainLoop(nullptr);
  return code;
}

}  // namespace bramble
