#pragma once
#include <iosfwd>
#include <streambuf>
#include <string>
#include <string_view>

namespace qv {

// Where the launcher's messages go: a descriptor of the process (its
// standard error), each line in one write, or a stream a test reads. No
// stream object is made for the descriptor: the first one costs qvl the C++
// locale's set-up and some 40 kB in every login, and a pass of the menus,
// a child of qvl's image, would carry them too.
class ErrorOutput {
 public:
  explicit ErrorOutput(int fd = 2) : fd_(fd) {}
  // A stream stands for its output wherever a test hands one in.
  ErrorOutput(std::ostream& stream) : stream_(&stream) {}
  ErrorOutput(const ErrorOutput& other) : stream_(other.stream_), fd_(other.fd_) {}
  ~ErrorOutput() { flush(); }
  ErrorOutput& operator=(const ErrorOutput&) = delete;

  ErrorOutput& operator<<(std::string_view text);
  ErrorOutput& operator<<(const std::string& text) { return *this << std::string_view(text); }
  ErrorOutput& operator<<(const char* text) { return *this << std::string_view(text); }
  ErrorOutput& operator<<(int number) { return *this << std::string_view(std::to_string(number)); }

 private:
  void flush();

  std::ostream* stream_ = nullptr;
  int fd_ = 2;
  std::string pending_;
};

// An unbuffered stream on a descriptor, for the administrator's commands
// (--init, --passwd), which report through streams.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char_type* bytes, std::streamsize count) override;

 private:
  int fd_;
};

}  // namespace qv
