/*
 * Carries a password from the keyboard or a pipe to a hash string on disk, and later checks a
 * log-in against that string. AskNewPassword yields the plain text, HashPassword turns it into a
 * libsodium string, and WritePasswordFile stores that with one newline. ReadPasswordFile takes the
 * newline off again, so PasswordMatches gets the string just as it was made.
 */
#include "web/password_file.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/echo_off.h"
#include "platform/failure.h"
#include "platform/fd_io.h"
#include "platform/files.h"

namespace gabblebox::web {
namespace {

// Long enough for any passphrase a person types; a bound for what is read.
constexpr std::size_t kMaxPasswordBytes = 1024;

// sodium_init may be called repeatedly (it returns 1 once done), so both hash functions call this
// first and callers need no start-up order.
void EnsureSodium() {
  if (::sodium_init() < 0) throw platform::Failure("the cryptography library cannot start");
}

// One line from `fd`, read a byte at a time so that nothing after it is
// taken; nothing at the end of input before any byte.
std::optional<std::string> ReadLine(int fd) {
  std::string line;
  bool any = false;
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    any = true;
    if (c == '\n') break;
    // One byte past the limit is kept: 1025 stored bytes tell AskNewPassword that the line was too
    // long. The rest is still read, up to the newline, and dropped.
    if (line.size() <= kMaxPasswordBytes) line.push_back(c);
  }
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void Say(int fd, std::string_view text) { platform::WriteAll(fd, text); }

// Makes each missing directory on the way to `directory`, mode 0700.
void MakeDirectories(const std::string& directory) {
  if (directory.empty() || platform::PathExists(directory)) return;
  const std::size_t slash = directory.rfind('/');
  // Parents come first: for "/a/b/c" with only /a there, the inner call makes /a/b, then this one
  // makes /a/b/c. A slash at 0 means the parent is the root.
  if (slash != std::string::npos && slash > 0) MakeDirectories(directory.substr(0, slash));
  // EEXIST passes because another process may make the directory after the check above.
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    throw platform::Failure("cannot make " + directory + ": " + std::strerror(errno));
  }
}

}  // namespace

std::string HashPassword(std::string_view password) {
  EnsureSodium();
  char hash[crypto_pwhash_STRBYTES];
  // A new random salt goes into each string, so hashing one password twice gives two different
  // strings; only crypto_pwhash_str_verify can compare them.
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    throw platform::Failure("not enough memory to hash the password");
  }
  return hash;
}

bool PasswordMatches(const std::string& stored, std::string_view password) {
  EnsureSodium();
  return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

void WritePasswordFile(const std::string& path, const std::string& hash) {
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) MakeDirectories(path.substr(0, slash));
  platform::WriteFileAtomically(path, hash + "\n", 0600, platform::ExistingMode::kReplace);
}

std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& why) {
  const auto bytes = platform::ReadWholeFile(path);
  if (!bytes) {
    why = errno == ENOENT ? path + " is not there" : "cannot read " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string hash = *bytes;
  while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\r')) hash.pop_back();
  // STRBYTES counts the closing NUL, so a real hash string is shorter than that. Only the prefix
  // and the length are checked here, not the fields between.
  if (!hash.starts_with(crypto_pwhash_STRPREFIX) || hash.size() >= crypto_pwhash_STRBYTES) {
    why = path + " holds no password hash";
    return std::nullopt;
  }
  return hash;
}

std::optional<std::string> AskNewPassword(int in, int prompt_out, std::string& why) {
  std::optional<std::string> first;
  if (!::isatty(in)) {
    first = ReadLine(in);
  } else {
    const platform::EchoOff quiet(in);
    Say(prompt_out, "New password: ");
    first = ReadLine(in);
    Say(prompt_out, "\n");
    // An empty first answer skips the second prompt and falls through to the "no password given"
    // case below.
    if (first && !first->empty()) {
      Say(prompt_out, "Same again: ");
      const auto second = ReadLine(in);
      Say(prompt_out, "\n");
      if (!second || *second != *first) {
        why = "the two passwords differ; nothing was changed";
        return std::nullopt;
      }
    }
  }
  if (!first || first->empty()) {
    why = "no password given; nothing was changed";
    return std::nullopt;
  }
  if (first->size() > kMaxPasswordBytes) {
    why = "the password is longer than 1024 bytes; nothing was changed";
    return std::nullopt;
  }
  return first;
}

}  // namespace gabblebox::web
