#pragma once
#include <cstdint>
#include <type_traits>

#include "text/pstring.h"

namespace qv {

// The menu records, laid out byte for byte as in the menu data files.

struct MenuPage {
  std::uint8_t buttonColumn;
  std::uint8_t buttonRow;
  std::uint8_t buttonRightColumn;
  std::uint8_t shadowRow;
  std::uint8_t pageWindow;
  PString<12> buttonText;
  PString<51> title;

  // The record a new button data file holds for page p.
  static MenuPage defaults(int page);
  // The maintenance tools' blank: coordinates 0, window number kept.
  static MenuPage blank();
};

struct MenuBox {
  std::uint8_t buttonLeft;
  std::uint8_t buttonTop;
  std::uint8_t buttonRight;
  std::uint8_t buttonBottom;
  std::uint8_t buttonWindow;
  std::uint8_t listLeft;
  std::uint8_t listTop;
  std::uint8_t listRight;
  std::uint8_t listBottom;
  std::uint8_t listWindow;
  std::uint8_t optionCount;
  PString<10> padText;

  static MenuBox defaults(int box);
  static MenuBox blank();
  // optionCount as drawing may use it: a damaged file may hold more than 16.
  int shownOptions() const { return optionCount > 16 ? 16 : optionCount; }
};

struct MenuOption {
  PString<24> optionText;
  PString<60> informativeText;
  PString<255> commandString;
  std::uint8_t securityLevel;
  PString<6> accessCode;

  static MenuOption defaults();
  // Empty or "." means no code is asked.
  bool hasAccessCode() const { return !accessCode.empty() && !(accessCode == "."); }
};

static_assert(sizeof(MenuPage) == 70 && std::is_trivially_copyable_v<MenuPage>);
static_assert(sizeof(MenuBox) == 22 && std::is_trivially_copyable_v<MenuBox>);
static_assert(sizeof(MenuOption) == 350 && std::is_trivially_copyable_v<MenuOption>);

inline constexpr int pagesPerLevel = 9;
inline constexpr int boxesPerPage = 6;
inline constexpr int optionsPerBox = 16;
inline constexpr int optionsPerPage = boxesPerPage * optionsPerBox;
// An option's security level and a user's access level run from 0 to this.
inline constexpr int highestSecurityLevel = 99;

}  // namespace qv
