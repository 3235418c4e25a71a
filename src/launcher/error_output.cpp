/*
 * Gathers message pieces until one ends in a newline and then writes them together, while the
 * stream buffer passes on whatever it is given at once.
 */
#include "launcher/error_output.h"

#include <ostream>

#include "platform/write_all.h"

namespace qv {

ErrorOutput& ErrorOutput::operator<<(std::string_view text) {
  if (stream_ != nullptr) {
    *stream_ << text;
    return *this;
  }
  pending_ += text;
  // Only the end of the text counts: "a\nb" stays pending as a whole until a later newline or
  // destruction.
  if (!pending_.empty() && pending_.back() == '\n') flush();
  return *this;
}

void ErrorOutput::flush() {
  if (pending_.empty()) return;
  writeAll(fd_, pending_);
  pending_.clear();
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  return writeAll(fd_, std::string_view(&byte, 1)) ? c : traits_type::eof();
}

std::streamsize DescriptorBuffer::xsputn(const char_type* bytes, std::streamsize count) {
  return writeAll(fd_, std::string_view(bytes, static_cast<std::size_t>(count))) ? count : 0;
}

}  // namespace qv
