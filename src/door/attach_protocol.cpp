#include "door/attach_protocol.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace gabblebox::door {
namespace {

constexpr std::size_t kHeaderSize = 3;

// The longest payload of a type a side sends; none for a type it never sends.
std::optional<std::size_t> MostPayload(AttachSide side, std::uint8_t type) {
  if (side == AttachSide::kClient) {
    switch (static_cast<AttachType>(type)) {
      case AttachType::kAttach:
      case AttachType::kWatch:
      case AttachType::kUpdates:
      case AttachType::kQuery:
      case AttachType::kHold:
      case AttachType::kLetGo:
        return 0;
      case AttachType::kKeys:
        return kMostKeysPayload;
      default:
        return std::nullopt;
    }
  }
  switch (static_cast<AttachType>(type)) {
    case AttachType::kScreen:
      return kScreenPayload;
    case AttachType::kBell:
      return 0;
    case AttachType::kNotice:
    case AttachType::kRefused:
    case AttachType::kEnded:
    case AttachType::kKeyboard:
      return kMostTextPayload;
    case AttachType::kStatus:
      return kMostStatusPayload;
    default:
      return std::nullopt;
  }
}

// Key bytes are whole PC keys: a 0 is always followed by its scan code.
bool WholeKeys(std::string_view keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '\0' && ++i == keys.size()) return false;
  }
  return true;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

std::string EncodeFrame(AttachType type, std::string_view payload) {
  std::string frame;
  frame.reserve(kHeaderSize + payload.size());
  frame += static_cast<char>(type);
  frame += static_cast<char>((payload.size() >> 8) & 0xFF);
  frame += static_cast<char>(payload.size() & 0xFF);
  frame += payload;
  return frame;
}

void FrameReader::Feed(std::string_view bytes) {
  if (broken_) return;
  if (!version_seen_ && !bytes.empty()) {
    version_seen_ = true;
    if (static_cast<std::uint8_t>(bytes[0]) != kAttachVersion) {
      broken_ = wrong_version_ = true;
      return;
    }
    bytes.remove_prefix(1);
  }
  buffer_.append(bytes);
  // Only a frame's worth is ever held: the header is checked as soon as it
  // is there, so the buffer stays within one longest frame and what follows.
  if (buffer_.size() >= kHeaderSize) {
    const auto most = MostPayload(side_, static_cast<std::uint8_t>(buffer_[0]));
    const std::size_t length = (static_cast<std::uint8_t>(buffer_[1]) << 8) | static_cast<std::uint8_t>(buffer_[2]);
    if (!most || length > *most) broken_ = true;
  }
  if (broken_) buffer_.clear();
}

std::optional<AttachFrame> FrameReader::Next() {
  if (broken_ || buffer_.size() < kHeaderSize) return std::nullopt;
  const auto type = static_cast<std::uint8_t>(buffer_[0]);
  const std::size_t length = (static_cast<std::uint8_t>(buffer_[1]) << 8) | static_cast<std::uint8_t>(buffer_[2]);
  const auto most = MostPayload(side_, type);
  if (!most || length > *most) {
    broken_ = true;
    buffer_.clear();
    return std::nullopt;
  }
  if (buffer_.size() < kHeaderSize + length) return std::nullopt;
  AttachFrame frame{static_cast<AttachType>(type), buffer_.substr(kHeaderSize, length)};
  buffer_.erase(0, kHeaderSize + length);
  if ((frame.type == AttachType::kKeys && !WholeKeys(frame.payload)) ||
      (frame.type == AttachType::kScreen && frame.payload.size() != kScreenPayload)) {
    broken_ = true;
    buffer_.clear();
    return std::nullopt;
  }
  // The next frame's header is checked now, as Feed does.
  if (buffer_.size() >= kHeaderSize) Feed({});
  return frame;
}

std::string EncodeScreen(const platform::TextScreen& screen) {
  const auto& image = screen.CellImage();
  std::string payload(image.begin(), image.end());
  const platform::ScreenPosition cursor = screen.VisibleCursor();
  payload += static_cast<char>(cursor.row);
  payload += static_cast<char>(cursor.column);
  payload += static_cast<char>(screen.CursorVisible() ? 1 : 0);
  return payload;
}

void ApplyScreen(std::string_view payload, platform::TextScreen& screen) {
  if (payload.size() != kScreenPayload) return;
  const auto* cells = reinterpret_cast<const std::uint8_t*>(payload.data());
  screen.LoadCellImage(std::span<const std::uint8_t, platform::kScreenImageSize>(cells, platform::kScreenImageSize));
  const auto at = [&](std::size_t i) { return static_cast<int>(static_cast<std::uint8_t>(payload[i])); };
  // Locate clamps a row or column out of range to the screen.
  screen.Locate(platform::kMainWindow, {at(platform::kScreenImageSize), at(platform::kScreenImageSize + 1)});
  screen.SetCursorVisible(at(platform::kScreenImageSize + 2) != 0);
}

std::string EncodeStatus(const NodeStatus& status) {
  auto line = [](std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (text.size() > kStatusLineLength) text.resize(kStatusLineLength);
    return text + "\n";
  };
  auto flag = [](bool on) { return std::string(on ? "1\n" : "0\n"); };
  std::string payload = std::to_string(status.node) + "\n" + line(status.caller) + line(status.activity) +
                        line(status.since) + flag(status.keyboard_held) + flag(status.page_waiting) +
                        line(status.page_kind) + line(status.page_reason) + std::to_string(status.watchers);
  return payload;
}

std::optional<NodeStatus> DecodeStatus(std::string_view payload) {
  const auto lines = Lines(payload);
  if (lines.size() != 9) return std::nullopt;
  const auto number = [](std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
  };
  const auto flag = [](std::string_view text, bool& value) {
    value = text == "1";
    return text == "1" || text == "0";
  };
  NodeStatus status;
  if (!number(lines[0], status.node) || !flag(lines[4], status.keyboard_held) ||
      !flag(lines[5], status.page_waiting) || !number(lines[8], status.watchers)) {
    return std::nullopt;
  }
  status.caller = lines[1];
  status.activity = lines[2];
  status.since = lines[3];
  status.page_kind = lines[6];
  status.page_reason = lines[7];
  return status;
}

std::string EncodeKeyboard(bool held, std::string_view why) {
  if (held) return "1";
  return "0" + std::string(why.substr(0, kMostTextPayload - 1));
}

std::optional<KeyboardAnswer> DecodeKeyboard(std::string_view payload) {
  if (payload.empty() || (payload[0] != '0' && payload[0] != '1')) return std::nullopt;
  return KeyboardAnswer{payload[0] == '1', std::string(payload.substr(1))};
}

}  // namespace gabblebox::door
