#pragma once
// The upper window of the chat screen (rows 5 to 10): where the pretended
// sysop's replies and the real sysop's typing appear. The engine and the
// chat screen's sysop typing share it. Each character of the current row
// remembers whether it came from the emergency password, so that the chat
// log gets "*" in its place while the screen shows it, and the row
// remembers who began it (the computer or the sysop), whose row the log
// says it is.

#include <array>
#include <string>
#include <vector>

namespace gabblebox::engine {

struct UpperWindow {
  static constexpr int kFirstRow = 5;
  static constexpr int kLastRow = 10;

  enum class Voice { kComputer, kSysop };

  int row = kFirstRow;
  int column = 1;
  std::string current;       // the current row's text
  std::vector<bool> secret;  // per character of `current`
  Voice voice = Voice::kComputer;  // who typed the current row's first character
  std::array<std::string, kLastRow - kFirstRow + 1> rows;  // row texts, for redrawing

  void Append(char c, bool is_secret = false, Voice by = Voice::kComputer) {
    if (current.empty()) voice = by;
    current += c;
    secret.push_back(is_secret);
  }
  void DropLast() {
    if (current.empty()) return;
    current.pop_back();
    secret.resize(current.size());
  }
  void ClearCurrent() {
    current.clear();
    secret.clear();
  }
  bool LastIsSecret() const { return !secret.empty() && secret.back(); }
  // The current row as the chat log gets it: whose it is, and its text.
  std::string LogText() const { return Masked(current, secret); }
  const char* LogPrefix() const { return voice == Voice::kSysop ? "SYSOP: " : "COMPUTER: "; }
  // A text with "*" for each of its secret characters.
  static std::string Masked(std::string text, const std::vector<bool>& secret) {
    for (std::size_t i = 0; i < text.size() && i < secret.size(); ++i) {
      if (secret[i]) text[i] = '*';
    }
    return text;
  }
  std::string& RowText(int r) { return rows[static_cast<std::size_t>(r - kFirstRow)]; }
};

}  // namespace gabblebox::engine
