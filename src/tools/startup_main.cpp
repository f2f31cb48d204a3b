// startup.exe (installed as gabblebox-setup): the set-up program both
// programs point a new sysop to. It asks a few questions and writes the
// answers where the programs read them: names.dat (talk's eight lines) and
// the door configuration file, whose lines 2 to 4 are the board's and the
// sysop's names and lines 5 to 8 the door's own (password, a line not used,
// the chat log's limit, the banners' fill). The drop file's line (line 1) and
// anything after line 8 are kept; a new file starts from the sample beside
// it. What is there already is offered as each question's default, so a
// second run changes only what the sysop types. The password is never shown
// and the files that hold it are created for their owner only; each file is
// replaced in one step (a temporary file renamed over it), so a board
// reading it never sees half a file.
//
//   startup.exe [--dir DIR]
//
// DIR is the door's data directory; without --dir it is found the way talk
// finds its files: the current directory when it holds names.dat, else its
// data subdirectory when that does (a door directory install.bat laid out),
// else the current directory.
//
// Answers are read a line each from standard input; a question's default
// (in brackets) is taken for an empty answer.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/text_lines.h"
#include "platform/cp437.h"
#include "platform/echo_off.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace {

using namespace gabblebox;

constexpr const char* kNamesMark = "(written by startup.exe)";
constexpr unsigned kOwnerOnly = 0600;

// Echo off on a terminal while the password is typed; put back however the
// question ends, and the line the unechoed Enter did not end ended.
class NoEcho {
 public:
  NoEcho() : echo_off_(STDIN_FILENO) {}
  ~NoEcho() {
    if (echo_off_.Active()) std::cout << "\n";
  }
  NoEcho(const NoEcho&) = delete;
  NoEcho& operator=(const NoEcho&) = delete;

 private:
  platform::EchoOff echo_off_;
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

// A default as the sysop's terminal shows it (the files hold PC characters).
std::string ShownText(const std::string& pc_text) {
  std::string out;
  for (const char byte : pc_text) {
    platform::AppendUtf8(out, platform::Cp437ToUnicode(static_cast<unsigned char>(byte)));
  }
  return out;
}

std::string ReadAnswer(const std::string& question) {
  std::string answer;
  if (!std::getline(std::cin, answer)) throw platform::Failure("no answer to \"" + question + "\"");
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  return ToPcText(answer);
}

std::string Ask(const std::string& question, const std::string& current) {
  std::cout << question;
  if (!current.empty()) std::cout << " [" << ShownText(current) << "]";
  std::cout << ": " << std::flush;
  const std::string answer = ReadAnswer(question);
  return answer.empty() ? current : answer;
}

// The password, typed unseen; an empty answer keeps the one set.
std::string AskPassword(const std::string& current) {
  const std::string question = "Emergency page password";
  std::cout << question << (current.empty() ? " (not shown; Enter for none)" : " (not shown; Enter keeps the one set)")
            << ": " << std::flush;
  std::string answer;
  {
    NoEcho quiet;
    answer = ReadAnswer(question);
  }
  return answer.empty() ? current : answer;
}

// Line `number` (from 1) of `lines`, or `fallback` when the file is shorter.
std::string LineOr(const std::vector<std::string>& lines, std::size_t number, const std::string& fallback) {
  return lines.size() >= number ? lines[number - 1] : fallback;
}

// The line end a file already uses (LF for a file a Linux editor wrote),
// CR LF for a new one.
std::string LineEndOf(const std::optional<std::string>& text) {
  if (text && text->find('\n') != std::string::npos && text->find("\r\n") == std::string::npos) return "\n";
  return "\r\n";
}

std::optional<std::string> ReadExisting(const std::string& path) {
  const auto kind = platform::KindOfPath(path);
  if (!kind) {
    if (errno == ENOENT) return std::nullopt;
    throw platform::Failure(path + ": " + std::strerror(errno));
  }
  if (*kind != platform::PathKind::kFile) throw platform::Failure(path + " is not a file");
  auto text = platform::ReadWholeFile(path);
  if (!text) throw platform::Failure("cannot read " + path + ": " + std::strerror(errno));
  return text;
}

// The directory must be there and writable before the sysop answers anything.
void CheckDirectory(const std::string& dir) {
  const auto kind = platform::KindOfPath(dir);
  if (!kind) {
    throw platform::Failure(dir + ": " + std::strerror(errno) +
                            " (lay the door directory out first: install.bat DIRECTORY, then startup.exe --dir "
                            "DIRECTORY/data)");
  }
  if (*kind != platform::PathKind::kDirectory) throw platform::Failure(dir + " is not a directory");
  if (!platform::MayWriteIn(dir)) {
    throw platform::Failure("cannot write in " + dir + ": " + std::strerror(errno));
  }
}

std::string DefaultDirectory() {
  if (!platform::PathExists("names.dat") && platform::PathExists("data/names.dat")) return "data";
  return ".";
}

void Usage(std::ostream& out, const std::string& name) {
  out << "usage: " << name << " [--dir DIR]\n"
         "Asks for the board's and the sysop's names, the emergency page password and the\n"
         "door's settings, and writes them into DIR/names.dat (for talk) and the door\n"
         "configuration file (DIR/door.cfg by default) for natterport. DIR is the door's\n"
         "data directory (default: the current directory, or its data subdirectory\n"
         "when that holds the data set).\n";
}

int Run(const std::string& name, int argc, char** argv) {
  std::optional<std::string> dir_given;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage(std::cout, name);
      return 0;
    }
    if (arg == "--version") {
      std::cout << name << " (Gabblebox) " GABBLEBOX_VERSION "\n";
      return 0;
    }
    if (arg == "--dir" && i + 1 < argc) {
      dir_given = argv[++i];
    } else {
      Usage(std::cerr, name);
      return 2;
    }
  }
  const std::string dir = dir_given.value_or(DefaultDirectory());
  CheckDirectory(dir);
  std::cout << "Gabblebox set-up: the files go into " << dir << "\n";

  const std::string config_name = Ask("Door configuration file", "door.cfg");
  const std::string config_path = config_name.find('/') == std::string::npos ? dir + "/" + config_name : config_name;
  const std::string names_path = dir + "/names.dat";
  const auto config = ReadExisting(config_path);
  const auto names_text = ReadExisting(names_path);
  const auto sample = config ? std::nullopt : platform::ReadWholeFile(config_path + ".sample");

  // Current values: the configuration's lines, else those of a names.dat an
  // earlier set-up wrote (the bundled one is the demo's), else the defaults.
  const std::vector<std::string> lines = engine::TextLines(config.value_or(""));
  const std::vector<std::string> names = engine::TextLines(names_text.value_or(""));
  const bool names_ours = !names.empty() && names[0] == kNamesMark;
  const auto current = [&](std::size_t line, const std::string& fallback) {
    return LineOr(lines, line, names_ours ? LineOr(names, line, fallback) : fallback);
  };

  const std::string board = Ask("Board name", current(2, "My Board"));
  const std::string first = Ask("Sysop's first name", current(3, "Sysop"));
  const std::string last = Ask("Sysop's last name", current(4, ""));
  const std::string password = AskPassword(current(5, ""));
  if (password.empty()) std::cout << "No password: the emergency page will never let a caller through.\n";
  const std::string caller = Ask("Your name as the caller in talk", LineOr(names, 6, "Visitor"));
  const std::string limit = Ask("Chat log size limit in bytes", current(7, "200000"));
  const std::string fill = Ask("Banner fill character", current(8, "-"));
  std::string dropfile = LineOr(lines, 1, "");
  if (lines.empty()) {
    const std::vector<std::string> sample_lines = engine::TextLines(sample.value_or(""));
    dropfile = Ask("Drop file the board writes (its path; DROPFILE= on the command line overrides it)",
                   LineOr(sample_lines, 1, "DOOR.SYS"));
  }

  const std::string names_end = LineEndOf(names_text);
  std::string names_out;
  for (const std::string& line : {std::string(kNamesMark), board, first, last, password, caller, limit, fill}) {
    names_out += line + names_end;
  }
  platform::WriteFileAtomically(names_path, names_out, kOwnerOnly, platform::ExistingMode::kReplace);
  std::cout << "Wrote " << names_path << " for talk.\n";

  // The configuration: line 1 and lines 9 on as they were, the answers between.
  const std::string end = LineEndOf(config);
  std::string config_out;
  for (const std::string& line : {dropfile, board, first, last, password,
                                  LineOr(lines, 6, "(not used)"), limit, fill}) {
    config_out += line + end;
  }
  for (std::size_t i = 8; i < lines.size(); ++i) config_out += lines[i] + end;
  platform::WriteFileAtomically(config_path, config_out, kOwnerOnly, platform::ExistingMode::kKeep);
  std::cout << "Wrote " << config_path << " for natterport (the drop file: " << ShownText(dropfile);
  if (lines.size() > 8) std::cout << "; its lines after the eighth kept";
  std::cout << ").\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The name it was run by: startup.exe in a door directory, gabblebox-setup
  // when installed.
  std::string name = argc > 0 ? argv[0] : "startup.exe";
  name = name.substr(name.rfind('/') + 1);
  try {
    return Run(name, argc, argv);
  } catch (const platform::Failure& failure) {
    std::cerr << name << ": " << failure.what() << "\n";
    return 1;
  }
}
