#pragma once

namespace bramble {

// Whether this process may administer the machine: its effective user is root, or its user is in
// the group sudo, wheel or admin (as the primary group, a supplementary group of the process, or
// a group the user database lists the user in).
bool IsAdministrator();

}  // namespace bramble
