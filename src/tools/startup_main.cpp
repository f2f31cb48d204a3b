// startup.exe (also installed as gabblebox-setup): the set-up program both
// programs point a new sysop to. It asks a few questions, writes names.dat
// (talk's eight lines) and adds Gabblebox's four lines to a door
// configuration file, creating the file with the library's four lines first
// when it is new. It never adds the four lines to a file that has them
// already, never shows the emergency password, and replaces each file in
// one step (a temporary file renamed over it), so a board reading it never
// sees half a file.
//
//   startup.exe [--dir DIR]      (DIR: where the files go, default .)
//
// Answers are read a line each from standard input; a question's default
// (in brackets) is taken for an empty answer.

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/text_lines.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace {

using namespace gabblebox;

constexpr const char* kLineEnd = "\r\n";

// Echo off on a terminal while the password is typed; put back however the
// question ends.
class NoEcho {
 public:
  NoEcho() {
    if (::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved_) == 0) {
      termios quiet = saved_;
      quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
      active_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
    }
  }
  ~NoEcho() {
    if (active_) {
      ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
      std::cout << "\n";
    }
  }
  NoEcho(const NoEcho&) = delete;
  NoEcho& operator=(const NoEcho&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

// The answer in the PC character set the data files use: typed UTF-8 is
// turned into its PC character, what the PC set lacks is dropped, and
// control characters never reach a file.
std::string ToPcText(const std::string& typed) {
  std::string out;
  for (std::size_t i = 0; i < typed.size();) {
    const auto lead = static_cast<unsigned char>(typed[i]);
    char32_t c = lead;
    std::size_t length = 1;
    if (lead >= 0xF0) { c = lead & 0x07; length = 4; }
    else if (lead >= 0xE0) { c = lead & 0x0F; length = 3; }
    else if (lead >= 0xC0) { c = lead & 0x1F; length = 2; }
    for (std::size_t k = 1; k < length && i + k < typed.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(typed[i + k]) & 0x3F);
    }
    i += length;
    if (c < 0x20 || c == 0x7F) continue;
    if (const auto byte = platform::UnicodeToCp437(c)) out += static_cast<char>(*byte);
  }
  return out;
}

std::string Ask(const std::string& question, const std::string& fallback = "", bool secret = false) {
  std::cout << question;
  if (!fallback.empty() && !secret) std::cout << " [" << fallback << "]";
  std::cout << ": " << std::flush;
  std::string answer;
  {
    std::optional<NoEcho> quiet;
    if (secret) quiet.emplace();
    if (!std::getline(std::cin, answer)) throw platform::Failure("no answer to \"" + question + "\"");
  }
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  answer = ToPcText(answer);
  return answer.empty() ? fallback : answer;
}

int Run(int argc, char** argv) {
  std::string dir = ".";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dir" && i + 1 < argc) {
      dir = argv[++i];
    } else {
      std::cerr << "usage: startup.exe [--dir DIR]\n";
      return 2;
    }
  }
  std::cout << "Gabblebox set-up: the files go into " << dir << "\n";
  const std::string board = Ask("Board name", "My Board");
  const std::string first = Ask("Sysop's first name", "Sysop");
  const std::string last = Ask("Sysop's last name");
  const std::string password = Ask("Emergency page password (not shown)", "", true);
  if (password.empty()) std::cout << "No password: the emergency page will never let a caller through.\n";
  const std::string caller = Ask("Your name as the caller in talk", "Visitor");
  const std::string limit = Ask("Chat log size limit in bytes", "200000");
  const std::string fill = Ask("Banner fill character", "-");
  const std::string config_name = Ask("Door configuration file", "door.cfg");

  const std::string names_path = dir + "/names.dat";
  const std::vector<std::string> names = {"(written by startup.exe)", board, first, last, password,
                                          caller, limit, fill};
  std::string names_text;
  for (const std::string& line : names) names_text += line + kLineEnd;
  platform::WriteFileAtomically(names_path, names_text);
  std::cout << "Wrote " << names_path << " for talk.\n";

  // The door configuration file: the library's four lines, then ours.
  const std::string config_path = config_name.find('/') == std::string::npos ? dir + "/" + config_name : config_name;
  const std::string program_lines = password + kLineEnd + "(not used)" + kLineEnd + limit + kLineEnd + fill + kLineEnd;
  const auto existing = platform::ReadWholeFile(config_path);
  if (!existing) {
    const std::string dropfile = Ask("Drop file the board writes (path, in capitals)", "DOOR.SYS");
    platform::WriteFileAtomically(config_path, dropfile + kLineEnd + board + kLineEnd + first + kLineEnd + last +
                                                   kLineEnd + program_lines);
    std::cout << "Wrote " << config_path << " for natterport.\n";
    return 0;
  }
  const std::size_t lines = engine::TextLines(*existing).size();
  if (lines > 4) {
    std::cout << config_path << " has Gabblebox's lines already (it has " << lines
              << " lines); it is left as it is.\n";
    return 0;
  }
  // A file of fewer than four lines gets empty ones up to the program's.
  std::string text = *existing;
  if (!text.empty() && text.back() != '\n') text += kLineEnd;
  for (std::size_t i = lines; i < 4; ++i) text += kLineEnd;
  platform::WriteFileAtomically(config_path, text + program_lines);
  std::cout << "Added Gabblebox's four lines to " << config_path << ".\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const platform::Failure& failure) {
    std::cerr << "startup.exe: " << failure.what() << "\n";
    return 1;
  }
}
