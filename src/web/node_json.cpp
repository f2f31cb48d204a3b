/*
 * Builds the JSON texts sent to the page. StatusFields makes the object that both the single
 * status and the node list use, so the two carry the same keys. The library keeps an object's keys
 * sorted, so equal statuses give equal strings and a caller can compare them to skip a repeat.
 */
#include "web/node_json.h"

#include <nlohmann/json.hpp>

#include "doorio/utf8_filter.h"

namespace gabblebox::web {
namespace {

using nlohmann::json;

// Every byte of PC text has a glyph, so what the door sends is always
// valid UTF-8 here (the encoder would refuse anything else).
std::string Glyphs(std::string_view pc_text) { return doorio::Cp437ToUtf8(pc_text); }

json StatusFields(const door::NodeStatus& status) {
  return json{
      {"node", status.node},
      {"caller", Glyphs(status.caller)},
      {"activity", Glyphs(status.activity)},
      {"since", Glyphs(status.since)},
      {"keyboard", status.keyboard_held},
      {"pageWaiting", status.page_waiting},
      {"pageKind", Glyphs(status.page_kind)},
      {"pageReason", Glyphs(status.page_reason)},
      {"watchers", status.watchers},
  };
}

}  // namespace

std::string StatusMessage(const door::NodeStatus& status) {
  json message = StatusFields(status);
  message["type"] = "status";
  return message.dump();
}

std::string NodesMessage(const std::vector<door::NodeStatus>& nodes) {
  // Made an array explicitly, since a default json value is null: with no nodes the page still
  // gets "nodes":[].
  json list = json::array();
  for (const door::NodeStatus& status : nodes) list.push_back(StatusFields(status));
  return json{{"type", "nodes"}, {"nodes", std::move(list)}}.dump();
}

std::string KeyboardMessage(bool held, std::string_view pc_text) {
  return json{{"type", "keyboard"}, {"held", held}, {"text", Glyphs(pc_text)}}.dump();
}

// Only the text goes through Glyphs; the type is taken as it is and must already be valid UTF-8.
std::string TextMessage(std::string_view type, std::string_view pc_text) {
  return json{{"type", type}, {"text", Glyphs(pc_text)}}.dump();
}

std::string BellMessage() { return json{{"type", "bell"}}.dump(); }

}  // namespace gabblebox::web
