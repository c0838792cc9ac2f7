/*
 * Hands the words after the program name and the standard streams to RunBrambleCtl.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_program.h"

int main(int argc, char** argv) {
  return bramble::RunBrambleCtl(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                std::cerr, std::cin);
}
