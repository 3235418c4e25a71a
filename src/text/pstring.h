#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// A length-prefixed text as it lies in a record: one length byte and N bytes of
// room. Bytes beyond the length are kept as read, so a record read and written
// back is byte-identical.
template <std::size_t N>
struct PString {
  static_assert(N >= 1 && N <= 255);
  std::uint8_t length = 0;
  std::array<char, N> chars{};

  static constexpr std::size_t capacity = N;

  std::string str() const { return std::string(chars.data(), std::min<std::size_t>(length, N)); }
  std::string_view view() const { return std::string_view(chars.data(), std::min<std::size_t>(length, N)); }
  bool empty() const { return length == 0; }
  std::size_t size() const { return std::min<std::size_t>(length, N); }

  // Stores the text, cut to N characters; bytes beyond it are left alone.
  void assign(std::string_view text) {
    std::size_t n = std::min(text.size(), N);
    std::copy_n(text.data(), n, chars.data());
    length = static_cast<std::uint8_t>(n);
  }
  PString& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  bool operator==(std::string_view text) const { return view() == text; }
};

}  // namespace qv
