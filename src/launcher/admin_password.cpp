/*
 * Gets a password from the terminal, a file or the random source and hands it over in one stored
 * form. Typed and file passwords both go through acceptPassword, which checks and upper-cases
 * them; a generated one is drawn from an alphabet that already meets those rules. obtainPassword
 * picks the source from the launch options. Only prompts and retry notices are written here: a
 * final failure goes back as false with its reason in `problem`.
 */
#include "launcher/admin_password.h"

#include <cstring>
#include <string_view>

#include "platform/cp437.h"
#include "platform/host_files.h"
#include "platform/terminal_state.h"
#include "platform/write_all.h"

namespace qv {

namespace {

struct Texts {
  std::string_view empty = "the password is empty";
  std::string_view tooLong = "the password has more than 6 characters";
  std::string_view badCharacter = "the password may hold only printable ASCII characters without blanks";
  std::string_view firstPrompt = "Password for ";
  std::string_view firstPromptEnd = " (1 to 6 characters): ";
  std::string_view secondPrompt = "Type it again: ";
  std::string_view mismatch = "the two passwords differ";
  std::string_view tryAgain = "; once more.\n";
  std::string_view noTerminal =
      "cannot read the password from the terminal (--password-file or --generate-password need none)";
  std::string_view cannotRead = "cannot read the password file ";
  std::string_view noRandom = "cannot read /dev/urandom";
  std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
};
constexpr Texts texts;

constexpr std::size_t longestPassword = 6;
constexpr int passwordTries = 3;

// One line from the terminal or a file; false at end of input before a line end.
bool readLine(int fd, std::string& line) {
  // Reads one byte at a time, so nothing after the line end is taken from the descriptor and a
  // second answer typed early is still there for the next call.
  line.clear();
  for (;;) {
    char c;
    if (readSome(fd, &c, 1) <= 0) return false;
    if (c == '\n' || c == '\r') return true;
    // Bytes past 256 are read but dropped. The line stays bounded and is still far over the limit,
    // so acceptPassword refuses it as too long.
    if (line.size() < 256) line.push_back(c);
  }
}

bool askOnce(int terminal, const EchoOff& echo, std::string_view prompt, std::string& line) {
  writeAll(terminal, prompt);
  bool got = readLine(terminal, line);
  if (!echo.echoesLineEnd()) writeAll(terminal, "\n");
  return got;
}

}  // namespace

bool acceptPassword(const std::string& text, std::string& password, std::string& problem) {
  if (text.empty()) {
    problem = texts.empty;
    return false;
  }
  if (text.size() > longestPassword) {
    problem = texts.tooLong;
    return false;
  }
  std::string upper;
  for (char c : text) {
    // Bytes above 7Fh fail on either kind of char: where char is signed they are negative and so
    // below the blank, where it is unsigned they lie above '~'.
    if (c <= ' ' || c > '~') {
      problem = texts.badCharacter;
      return false;
    }
    upper.push_back(upperCase(c));
  }
  // Set only once the whole text has passed, so a refused text leaves the caller's `password` as
  // it was.
  password = upper;
  return true;
}

bool askPassword(int terminal, std::string_view userName, std::string& password, std::string& problem) {
  EchoOff echo(terminal);  // for every prompt, so that answers may come early
  const std::string prompt = std::string(texts.firstPrompt) + std::string(userName) + std::string(texts.firstPromptEnd);
  for (int attempt = 1; attempt <= passwordTries; ++attempt) {
    // A slip of the fingers costs a try, not the whole command.
    if (attempt > 1) writeAll(terminal, problem + std::string(texts.tryAgain));
    std::string first;
    std::string second;
    if (!askOnce(terminal, echo, prompt, first)) {
      problem = texts.noTerminal;
      return false;
    }
    // `problem` stays set for the next round, which prints it before the prompt, or for the caller
    // after the third try.
    if (!acceptPassword(first, password, problem)) continue;
    if (!askOnce(terminal, echo, texts.secondPrompt, second)) {
      password.clear();
      problem = texts.noTerminal;
      return false;
    }
    // Compares what was typed, before upper-casing: "Abc" and "abc" count as different, though
    // both would be stored as "ABC".
    if (second == first) return true;
    // acceptPassword has already put the first answer here; a mismatch must not leave it with the
    // caller.
    password.clear();
    problem = texts.mismatch;
  }
  return false;
}

bool readPasswordFile(const std::string& path, std::string& password, std::string& problem) {
  std::string why;
  int fd = openToRead(path, why);
  if (fd < 0) {
    problem = std::string(texts.cannotRead) + path + ": " + why;
    return false;
  }
  std::string line;
  readLine(fd, line);  // a last line without its end counts too
  closeDescriptor(fd);
  return acceptPassword(line, password, problem);
}

bool generatePassword(std::string& password, std::string& problem) {
  // Upper-case letters only: the system upper-cases what is typed, so lower
  // case would add no strength. Bytes that would bias the choice are dropped.
  const std::size_t n = texts.alphabet.size();
  // With 36 characters, 256 % 36 is 4 and the limit is 252. Bytes 252 to 255 are dropped, so each
  // character is hit by exactly 7 byte values.
  const unsigned limit = 256 - 256 % n;
  password.clear();
  while (password.size() < longestPassword) {
    unsigned char bytes[32];
    if (!randomBytes(bytes, sizeof bytes)) {
      password.clear();
      problem = texts.noRandom;
      return false;
    }
    for (std::size_t i = 0; i < sizeof bytes && password.size() < longestPassword; ++i) {
      if (bytes[i] < limit) password.push_back(texts.alphabet[bytes[i] % n]);
    }
  }
  return true;
}

bool obtainPassword(const LaunchOptions& options, int terminal, std::string_view userName, std::string& password,
                    std::string& problem) {
  switch (options.passwordSource) {
    case PasswordSource::file: return readPasswordFile(options.passwordFile, password, problem);
    case PasswordSource::generated: return generatePassword(password, problem);
    case PasswordSource::terminal: return askPassword(terminal, userName, password, problem);
  }
  return false;
}

}  // namespace qv
