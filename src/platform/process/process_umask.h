#pragma once
// The process's file-creation mask, read without changing it. umask() tells the mask only by
// setting a new one, and while it is set to 0 every file and folder another thread creates gets
// no mask at all.

#include <sys/types.h>

namespace bramble {

// The mask as the kernel shows it in /proc/self/status; 077 when that cannot be read, so that an
// unknown mask never gives a file wider rights than its owner's.
mode_t ProcessUmask();

// The permission bits a file or folder created now with `requested` gets.
mode_t ModeUnderUmask(mode_t requested);

}  // namespace bramble
