#include "launcher/admin_password.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

namespace qv {
namespace {

// Whatever the terminal has shown so far, without waiting for more.
std::string shownSoFar(int master) {
  std::string shown;
  int flags = ::fcntl(master, F_GETFL);
  ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
  char buffer[256];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(n));
  ::fcntl(master, F_SETFL, flags);
  return shown;
}

// A person who types (or pastes) both answers before the first prompt shows:
// both lines wait in the terminal while echo is still on. Neither may be
// thrown away on the way to echo off or back, or the prompt waits for ever.
TEST(AdminPassword, AnswersTypedBeforeThePromptsAreKept) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string typedAhead = "abc12\nabc12\n";
  ASSERT_EQ(::write(master, typedAhead.data(), typedAhead.size()), static_cast<ssize_t>(typedAhead.size()));

  std::string password, problem;
  std::future<bool> asked =
      std::async(std::launch::async, [&] { return askPassword(slave, "ADMINISTRATOR", password, problem); });
  if (asked.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ::close(master);  // the waiting read ends with an error, and the prompt gives up
    master = -1;
    asked.wait();
    ADD_FAILURE() << "the prompt still waited for an answer after 10 s: the typed-ahead answers were thrown away";
  } else {
    EXPECT_TRUE(asked.get()) << problem;
    EXPECT_EQ(password, "ABC12");
    std::string shown = shownSoFar(master);
    EXPECT_NE(shown.find("Password for ADMINISTRATOR"), std::string::npos) << shown;
    EXPECT_NE(shown.find("again"), std::string::npos) << shown;
  }
  struct termios after;
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_NE(after.c_lflag & ECHO, 0u) << "echo is back on afterwards";
  ::close(slave);
  if (master >= 0) ::close(master);
}

}  // namespace
}  // namespace qv
