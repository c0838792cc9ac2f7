/*
 * Checks AclGroupBits against encoded ACL values built by AclValue. The result is the owning
 * group's entry, narrowed by any mask entry and placed in the group bits of a mode. It is 0 when
 * there is no group entry, or when the value is empty, cut short or has a different first byte.
 */
#include "platform/fs/source_access.h"

#include <gtest/gtest.h>
#include <linux/posix_acl.h>

#include "support/file_checks.h"

namespace bramble {
namespace {

using testing::AclValue;

TEST(AclGroupBits, TheOwningGroupsOwnRightsWithinTheMask) {
  struct Case {
    const char* what;
    std::string acl;
    mode_t bits;
  };
  // A worked case: a group entry of 6 under a mask of 4 gives 6 & 4 = 4, expected as 040. A group
  // entry of 5 beside a named group of 7 still gives 050, since named entries are ignored.
  const std::string valid = AclValue({{ACL_USER_OBJ, 6}, {ACL_GROUP_OBJ, 4}, {ACL_OTHER, 0}});
  for (const Case& c : {
           Case{"group denied, named user allowed",
                AclValue({{ACL_USER_OBJ, 6},
                          {ACL_USER, 7, 65534},
                          {ACL_GROUP_OBJ, 0},
                          {ACL_MASK, 7},
                          {ACL_OTHER, 0}}),
                0},
           Case{"mask narrower than the group",
                AclValue({{ACL_USER_OBJ, 6}, {ACL_GROUP_OBJ, 6}, {ACL_MASK, 4}, {ACL_OTHER, 0}}),
                040},
           Case{"no mask", valid, 040},
           Case{"named groups do not count",
                AclValue({{ACL_USER_OBJ, 7},
                          {ACL_GROUP_OBJ, 5},
                          {ACL_GROUP, 7, 100},
                          {ACL_MASK, 7},
                          {ACL_OTHER, 0}}),
                050},
           Case{"no group entry", AclValue({{ACL_USER_OBJ, 6}, {ACL_OTHER, 4}}), 0},
           Case{"another version", "\x01" + valid.substr(1), 0},
           Case{"cut short", valid.substr(0, valid.size() - 3), 0},
           Case{"empty", "", 0},
       }) {
    EXPECT_EQ(AclGroupBits(c.acl), c.bits) << c.what;
  }
}

}  // namespace
}  // namespace bramble
