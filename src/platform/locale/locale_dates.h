#pragma once

namespace bramble {

// The date separator of the process's time locale (LC_TIME): the character after the first field
// of its short date format ("." for "%d.%m.%Y"); "/" when that is not a single punctuation byte.
char LocaleDateSeparator();

}  // namespace bramble
