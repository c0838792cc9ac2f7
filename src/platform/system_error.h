#pragma once
// The system's message for an error number, as the error records of a run carry it.

#include <string>

namespace bramble {

// The message for `error_number`; empty for 0.
std::string SystemErrorText(int error_number);

}  // namespace bramble
