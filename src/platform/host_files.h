#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The host's files as the launcher handles them beside the DOS disk: finding
// its data directory and programs, making a data directory (--init), the
// batch's redirected ECHO lines, the sources of a password. Paths are the
// host's; a failure tells why in the host's words.

// The path with every link, "." and ".." resolved; nothing when it does not exist.
std::optional<std::string> realPath(const std::string& path);
bool isDirectory(const std::string& path);
bool pathExists(const std::string& path);
bool isRegularFile(const std::string& path);
// A regular file that we may run.
bool isRunnableFile(const std::string& path);
// A regular file of this account's, not a link.
bool isOwnRegularFile(const std::string& path);

// A file already gone counts as removed.
bool removeFile(const std::string& path, std::string& error);
void removeFile(const std::string& path);
void removeDirectory(const std::string& path);
// Its entries flushed to disk.
bool syncDirectory(const std::string& path);

// A new directory that only this account may use.
bool makePrivateDirectory(const std::string& path, std::string& error);
// An existing directory made this account's alone: one that another account
// made is taken only by the host's administrator.
enum class TakenDirectory { taken, unreadable, otherOwner, failed };
TakenDirectory takeDirectory(const std::string& path, std::string& error);

// `text` written to `path` (made, or emptied; never through a link; mode
// 0600) and flushed to disk; `opened` tells whether the file is there to undo.
bool writeFlushedFile(const std::string& path, std::string_view text, bool& opened, std::string& error);
// `bytes` as a new file at `path` with `mode` exactly, whole or not at all:
// written under `copy`, flushed, then linked into place, never over a file
// that stands there.
bool writeNewFile(const std::string& path, const std::string& copy, const std::string& bytes, unsigned mode,
                  std::string& error);
// Opened as a shell opens a file for > (or >> when `append`), a new one
// made as the umask says, and written.
enum class RedirectFailure { none, create, write };
RedirectFailure writeRedirected(const std::string& path, bool append, std::string_view bytes, std::string& error);

// A descriptor to read `path` from, or -1 with why.
int openToRead(const std::string& path, std::string& error);
void closeDescriptor(int fd);
// Through interruptions: how many bytes came, 0 at the end, -1 on an error.
long readSome(int fd, char* into, std::size_t size);
// `count` bytes from the host's source of randomness.
bool randomBytes(unsigned char* bytes, std::size_t count);

}  // namespace qv
