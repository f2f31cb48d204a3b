#pragma once
// The sysop's password for the browser: asked for, stored as a salted slow
// hash (Argon2id) in a file only the sysop may read, and checked at log-in.

#include <optional>
#include <string>
#include <string_view>

namespace gabblebox::web {

// The Argon2id string of `password` (salt and settings inside it).
// Throws platform::Failure when the hash cannot be made (out of memory).
std::string HashPassword(std::string_view password);

// Whether `password` is the one `stored` was made from. The comparison
// takes the same time wherever the two differ.
bool PasswordMatches(const std::string& stored, std::string_view password);

// Writes the hash to `path`, mode 0600, atomically (a reader sees the old
// file or the new one); its directory is made (mode 0700) when missing.
// Throws platform::Failure when it cannot.
void WritePasswordFile(const std::string& path, const std::string& hash);

// The stored hash; nothing, with `why` said, when the file is missing,
// unreadable or holds no hash.
std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& why);

// Asks for a new password on `in`. On a terminal: "New password: " and
// "Same again: " on `prompt_out`, echo off, both must agree. Otherwise one
// line from `in` (its CR LF or LF taken off). Nothing, with `why` said, when
// no password was given, the two differ or input ended.
std::optional<std::string> AskNewPassword(int in, int prompt_out, std::string& why);

}  // namespace gabblebox::web
