#include "doorio/door_config.h"

#include "doorio/text_items.h"
#include "platform/failure.h"

namespace gabblebox::doorio {

const char* DropFileTypeName(DropFileType type) {
  switch (type) {
    case DropFileType::kPcb14: return "PCB14";
    case DropFileType::kPcb121: return "PCB121";
    case DropFileType::kPcb122: return "PCB122";
    case DropFileType::kDoorSys: return "DOORSYS";
    case DropFileType::kWildcat: return "WILDCAT";
    case DropFileType::kRbbs: return "RBBS";
    case DropFileType::kDoor32: return "DOOR32";
    case DropFileType::kLocal: return "LOCAL";
  }
  return "PCB14";
}

namespace {

// Finds `word` in `tail` and removes it; for value words the removed part
// runs to the next blank and is returned. Nothing when the word is absent.
std::optional<std::string> TakeWord(std::string& tail, std::string_view word, bool with_value) {
  const auto at = tail.find(word);
  if (at == std::string::npos) return std::nullopt;
  std::size_t end = at + word.size();
  if (with_value) {
    end = tail.find(' ', at);
    if (end == std::string::npos) end = tail.size();
  }
  std::string found = tail.substr(at, end - at);
  tail.erase(at, end - at);
  return found;
}

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Takes the word that starts with "DROPFILE=" (in any case, at the start of
// the tail or after a blank) out of `raw`; its value, up to the next blank,
// keeps the case it was typed in.
std::optional<std::string> TakeDropFileWord(std::string& raw) {
  constexpr std::string_view kWord = "DROPFILE=";
  const std::string upper = UpperAscii(raw);
  for (std::size_t at = upper.find(kWord); at != std::string::npos; at = upper.find(kWord, at + 1)) {
    if (at > 0 && raw[at - 1] != ' ') continue;
    std::size_t end = raw.find(' ', at);
    if (end == std::string::npos) end = raw.size();
    std::string path = raw.substr(at + kWord.size(), end - at - kWord.size());
    raw.erase(at, end - at);
    return path;
  }
  return std::nullopt;
}

}  // namespace

CommandTail ParseCommandTail(std::string_view typed) {
  CommandTail out;
  // The drop file's path first, wherever it stands, so that its letters are
  // never taken for option words (/bbs/LOCAL/door.sys is not "LOCAL").
  std::string without_path(typed);
  out.dropfile_path = TakeDropFileWord(without_path);
  std::string_view raw = without_path;
  const auto first = raw.find_first_not_of(' ');
  raw.remove_prefix(first == std::string_view::npos ? raw.size() : first);
  std::string tail = UpperAscii(raw);

  const auto blank = tail.find(' ');
  const std::size_t name_end = blank == std::string::npos ? tail.size() : blank + 1;
  out.config_file = tail.substr(0, name_end);
  out.config_path = std::string(raw.substr(0, blank == std::string::npos ? raw.size() : blank));
  tail.erase(0, name_end);

  if (auto irq = TakeWord(tail, "IRQ=", true)) out.irq_text = *irq;
  if (auto addr = TakeWord(tail, "ADDR=&H", true)) out.address_text = *addr;
  if (TakeWord(tail, "PS2", false)) out.ps2_ports = true;
  if (auto locked = TakeWord(tail, "LOCKED:", true)) {
    out.locked_baud = ToInt32(NumberValue(std::string_view(*locked).substr(7)));
  }
  const std::pair<std::string_view, DropFileType> types[] = {
      {"LOCAL", DropFileType::kLocal},     {"PCB121", DropFileType::kPcb121},
      {"PCB122", DropFileType::kPcb122},   {"DOORSYS", DropFileType::kDoorSys},
      {"RBBS", DropFileType::kRbbs},       {"WILDCAT", DropFileType::kWildcat},
      {"DOOR32", DropFileType::kDoor32},
  };
  for (const auto& [word, type] : types) {
    if (TakeWord(tail, word, false)) out.type = type;
  }
  if (TakeWord(tail, "NETWORK", false)) out.network = true;
  if (TakeWord(tail, "STDIO", false)) out.stdio_line = true;
  if (TakeWord(tail, "RAWSOCKET", false)) out.raw_socket = true;
  if (TakeWord(tail, "UTF8", false)) out.utf8 = true;
  if (TakeWord(tail, "HEADLESS", false)) out.headless = true;
  return out;
}

DropFileType DropFileTypeFromPath(std::string_view path) {
  const std::string upper = UpperAscii(path);
  DropFileType type = DropFileType::kPcb14;
  if (EndsWith(upper, "PCBOARD.SYS")) type = DropFileType::kPcb14;
  if (EndsWith(upper, "DOOR.SYS")) type = DropFileType::kDoorSys;
  if (EndsWith(upper, "CALLINFO.BBS")) type = DropFileType::kWildcat;
  if (upper.find("DORINFO") != std::string::npos) type = DropFileType::kRbbs;
  if (EndsWith(upper, "DOOR32.SYS")) type = DropFileType::kDoor32;
  return type;
}

bool FileSharingInstalled() { return false; }

ConfigFile::ConfigFile(std::string_view bytes) : lines_(SplitLines(bytes)) {}

std::optional<std::string> ConfigFile::NextLine() {
  if (AtEnd()) return std::nullopt;
  return lines_[next_++];
}

std::string ConfigFile::ReadLine() {
  auto line = NextLine();
  if (!line) throw platform::Failure("read past the end of the door configuration file");
  return *line;
}

}  // namespace gabblebox::doorio
