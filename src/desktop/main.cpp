/*
 * Starts the desktop program by handing the command line to RunDesktop and returning its exit
 * code.
 */
#include "desktop/desktop_program.h"

int main(int argc, char** argv) {
  return bramble::RunDesktop(argc, argv);
}
