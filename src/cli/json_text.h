#pragma once

#include <string>
#include <string_view>

namespace bramble {

// `text` as a JSON string, quotes included; a byte that is not UTF-8 is written as \udc80 + byte.
std::string JsonString(std::string_view text);

}  // namespace bramble
