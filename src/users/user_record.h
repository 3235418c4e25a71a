#pragma once
#include <cstdint>
#include <type_traits>

#include "menu/menu_records.h"
#include "text/pstring.h"

namespace qv {

// One record of the user file, laid out byte for byte as on disk.
struct UserRecord {
  PString<32> name;
  PString<20> title;
  PString<12> employee;
  PString<28> addr;
  PString<28> addr2;
  PString<20> city;
  PString<2> state;
  PString<10> zipCode;
  PString<12> phone;
  PString<4> ext;
  PString<6> passWord;
  std::uint8_t accLevel;
  std::uint8_t deleted;

  // Every text empty, AccLevel 0, Deleted 0.
  static UserRecord cleared();
  // "NoUser", level 10.
  static UserRecord anonymous();
};

static_assert(sizeof(UserRecord) == 187 && std::is_trivially_copyable_v<UserRecord>);

inline constexpr int userRecordSize = 187;
inline constexpr int anonymousLevel = 10;
// The current-user slot and 255 users: the most the file holds.
inline constexpr int userRecordLimit = 256;

}  // namespace qv
