#pragma once
#include <cstdint>
#include <type_traits>

#include "menu/menu_records.h"
#include "text/pstring.h"

namespace qv {

// One record of the user file, laid out byte for byte as on disk.
struct UserRecord {
  PString<32> Name;
  PString<20> Title;
  PString<12> Employee;
  PString<28> Addr;
  PString<28> Addr2;
  PString<20> City;
  PString<2> State;
  PString<10> ZipCode;
  PString<12> Phone;
  PString<4> Ext;
  PString<6> PassWord;
  std::uint8_t AccLevel;
  std::uint8_t Deleted;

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
