#pragma once
// What the fuzz targets share: a data directory of their own for the whole
// process, the supplied files, and the input cut into parts.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/scripted_machine.h"
#include "support/supplied_files.h"

namespace qv::fuzz {

// One directory per process, made on first use and removed at its end.
inline testing::TemporaryDirectory& scratch() {
  static testing::TemporaryDirectory directory;
  return directory;
}

// Everything but the supplied files goes, so one input leaves nothing for the next.
inline void keepOnlySuppliedFiles(const testing::TemporaryDirectory& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry.path());
  testing::installSuppliedFiles(dir);
}

// The input cut at each "\n--\n", into at most `count` parts (the last takes the rest).
inline std::vector<std::string> parts(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view separator = "\n--\n";
  std::vector<std::string> out;
  while (out.size() + 1 < count) {
    std::size_t at = rest.find(separator);
    if (at == std::string_view::npos) break;
    out.emplace_back(rest.substr(0, at));
    rest.remove_prefix(at + separator.size());
  }
  out.emplace_back(rest);
  out.resize(count);
  return out;
}

// A finding: the fuzzer reports it with the input that led to it.
[[noreturn]] inline void found() { std::abort(); }

}  // namespace qv::fuzz
