/*
 * Writes audit lines to a file, to syslog or nowhere, as the destination says. The text comes from
 * message(), which joins the identity of the process with the fields of the line; a line for a
 * file also gets the time, program and process id in front. Each write to a file opens and checks
 * it anew, waits a limited time for the lock shared with other sessions, and appends. The reason
 * for a failed file write is left in lastProblem_.
 */
#include "platform/posix/host_audit_log.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace qv {

namespace {

// How long a line waits for another session's line to be written: 2 s at most.
constexpr int lockTries = 2000;
constexpr std::uint32_t lockWaitMilliseconds = 1;

// The offset from UTC is part of the text, so lines on either side of a summer time change can
// still be put in order.
std::string now() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[64];
  std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  return std::string(text, n);
}

int priorityOf(AuditEvent event) {
  if (!isAccessEvent(event)) return LOG_USER | LOG_INFO;
  // Among access events these three are logged as warnings and the rest as notices.
  const bool failure =
      event == AuditEvent::logonFailed || event == AuditEvent::accessRefused || event == AuditEvent::refused;
  return LOG_AUTHPRIV | (failure ? LOG_WARNING : LOG_NOTICE);
}

// Each field brings its own leading space, so the text must already have its first word. The key
// is written as it stands; only the value goes through auditValue.
void appendField(std::string& out, std::string_view key, std::string_view cp437) {
  out += ' ';
  out += key;
  out += '=';
  out += auditValue(cp437);
}

// `error` is an errno value, handed in by the caller because later calls may change errno itself.
std::string cannotWrite(const std::string& path, int error) {
  return "cannot write the audit record " + path + ": " + std::strerror(error);
}

}  // namespace

AuditIdentity AuditIdentity::ofThisProcess(std::string program, std::string session) {
  AuditIdentity identity;
  identity.program = std::move(program);
  // A dash keeps the session field filled when there is no session to name.
  identity.session = session.empty() ? "-" : std::move(session);
  // The effective user is the one openFile compares the file's owner with.
  const uid_t uid = ::geteuid();
  const passwd* entry = ::getpwuid(uid);
  // The entry lies in storage that later lookups reuse, so the name is copied at once. A uid
  // without an account is given as its number.
  identity.hostUser = entry != nullptr ? entry->pw_name : std::to_string(uid);
  // "client-address client-port server-address server-port"
  if (const char* ssh = std::getenv("SSH_CONNECTION"); ssh != nullptr) {
    std::string_view connection = ssh;
    // Without a space, find gives npos and substr takes the whole text.
    identity.from = std::string(connection.substr(0, connection.find(' ')));
  }
  if (const char* tty = ::ttyname(STDIN_FILENO); tty != nullptr) {
    std::string_view name = tty;
    // "/dev/pts/3" becomes "pts/3". With no terminal on standard input the field stays empty and
    // message() leaves it out.
    if (name.rfind("/dev/", 0) == 0) name.remove_prefix(5);
    identity.terminal = std::string(name);
  }
  return identity;
}

// clock_ is a reference, so a clock handed in must outlive this object; without one it refers to
// ownClock_.
HostAuditLog::HostAuditLog(AuditDestination destination, AuditIdentity identity, Clock* clock)
    : destination_(std::move(destination)), identity_(std::move(identity)), clock_(clock ? *clock : ownClock_) {}

std::unique_ptr<AuditRecord> makeAuditRecord(AuditDestination destination, AuditIdentity identity) {
  return std::make_unique<HostAuditLog>(std::move(destination), std::move(identity));
}

HostAuditLog::~HostAuditLog() {
  // This runs before the members are destroyed, while the program name that syslog points to still
  // exists.
  if (syslogOpen_) ::closelog();
}

std::string HostAuditLog::message(const AuditLine& line) const {
  // The event comes first, then session and host in every line; the other identity and context
  // fields appear only when they are set, and the line's own fields come last in their given
  // order.
  std::string out(auditEventName(line.event));
  appendField(out, "session", identity_.session);
  appendField(out, "host", identity_.hostUser);
  if (!identity_.from.empty()) appendField(out, "from", identity_.from);
  if (!identity_.terminal.empty()) appendField(out, "tty", identity_.terminal);
  if (!line.context.user.empty()) appendField(out, "user", line.context.user);
  if (!line.context.location.empty()) appendField(out, "at", line.context.location);
  for (const AuditField& field : line.fields) appendField(out, field.key, field.value);
  return out;
}

int HostAuditLog::openFile(std::string& problem) const {
  const std::string& path = destination_.path;
  // O_NONBLOCK makes a FIFO without a reader fail at once instead of holding the session up, and
  // O_NOCTTY keeps a terminal from becoming ours.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) {
    // O_NOFOLLOW says ELOOP for a link.
    problem = errno == ELOOP ? "the audit record " + path + " is a symbolic link; name the file itself"
                             : cannotWrite(path, errno);
    return -1;
  }
  struct stat st;
  // The checks go by the descriptor, so they hold for the very file that is written, even if the
  // path is given to another meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "the audit record " + path + " is not a regular file";
  } else if (st.st_uid != ::geteuid() && st.st_uid != 0) {
    problem = "the audit record " + path + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  } else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    problem = "the audit record " + path + " may be written by the group or others; chmod go-w it";
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

std::optional<std::string> HostAuditLog::problem() const {
  if (destination_.kind != AuditDestination::Kind::file) return std::nullopt;
  std::string problem;
  // The same openFile serves write(), so both judge the file alike.
  int fd = openFile(problem);
  if (fd < 0) return problem;
  ::close(fd);
  return std::nullopt;
}

bool HostAuditLog::write(const AuditLine& line) {
  switch (destination_.kind) {
    case AuditDestination::Kind::none: return true;
    case AuditDestination::Kind::syslog: {
      const std::string text = message(line);
      // With a writer set, syslog itself is not opened.
      if (syslogWriter_) {
        syslogWriter_(priorityOf(line.event), text);
        return true;
      }
      if (!syslogOpen_) {
        // The name lives as long as we do; syslog keeps a pointer to it.
        ::openlog(identity_.program.c_str(), LOG_PID, LOG_USER);
        syslogOpen_ = true;
      }
      ::syslog(priorityOf(line.event), "%s", text.c_str());
      return true;
    }
    case AuditDestination::Kind::file: {
      int fd = openFile(lastProblem_);
      if (fd < 0) return false;
      const std::string text =
          now() + " " + identity_.program + "[" + std::to_string(::getpid()) + "]: " + message(line) + "\n";
      // The line lands whole among other sessions' lines: they write under
      // the same lock. A full disk may take only part of it: that part is
      // taken back, or the next line would run on from it. Others hold the
      // lock for one write; one that is not had soon is done without.
      for (int tries = 0; tries < lockTries && ::flock(fd, LOCK_EX | LOCK_NB) != 0; ++tries) {
        // Any other error, such as a file system without locks, would not pass by waiting, so the
        // line is written without the lock.
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        clock_.pause(lockWaitMilliseconds);
      }
      std::size_t done = 0;
      off_t start = -1;
      int error = 0;
      while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0) {
          // Appending leaves the offset at the end of what was written.
          if (done == 0) start = ::lseek(fd, 0, SEEK_CUR) - n;
          done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
          continue;
        } else {
          // A write of 0 bytes sets no errno, so EIO stands for it.
          error = n < 0 ? errno : EIO;
          break;
        }
      }
      if (done < text.size()) {
        struct stat st;
        // With 500 bytes in the file and 70 of 120 written, start is 500 and the size must be 570.
        // Any other size means someone appended after us, as can happen without the lock, and
        // cutting would take their line too.
        if (done > 0 && start >= 0 && ::fstat(fd, &st) == 0 && st.st_size == start + static_cast<off_t>(done)) {
          // The line counts as failed whether or not the cut succeeds.
          [[maybe_unused]] int ignored = ::ftruncate(fd, start);
        }
        lastProblem_ = cannotWrite(destination_.path, error);
        ::close(fd);
        return false;
      }
      // Some file systems report a failed write only at close. Closing also lets the lock go.
      if (::close(fd) != 0) {
        lastProblem_ = cannotWrite(destination_.path, errno);
        return false;
      }
      return true;
    }
  }
  return false;
}

}  // namespace qv
