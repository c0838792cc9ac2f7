#pragma once

#include <string>
#include <string_view>

namespace bramble {

// `text` as a JSON string, quotes included; bytes that are not UTF-8 pass as they are.
std::string JsonString(std::string_view text);

}  // namespace bramble
