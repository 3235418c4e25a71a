/*
 * Builds user records by value; the anonymous one starts from the cleared one.
 */
#include "users/user_record.h"

namespace qv {

UserRecord UserRecord::cleared() {
  UserRecord r{};
  return r;
}

UserRecord UserRecord::anonymous() {
  UserRecord r = cleared();
  r.name = "NoUser";
  r.accLevel = anonymousLevel;
  return r;
}

}  // namespace qv
