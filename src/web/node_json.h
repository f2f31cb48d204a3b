#pragma once
// The gateway's JSON messages to the page: a node's status, the list of
// nodes, whether this browser holds the keyboard, the door's notices, bell
// and end, and an error. Texts from the door are PC characters and reach
// the page as their Unicode glyphs.

#include <string>
#include <string_view>
#include <vector>

#include "door/attach_protocol.h"

namespace gabblebox::web {

// {"type":"status","node":3,"caller":"...",...}
std::string StatusMessage(const door::NodeStatus& status);
// {"type":"nodes","nodes":[{"node":3,...},...]} in the order given.
std::string NodesMessage(const std::vector<door::NodeStatus>& nodes);
// {"type":"keyboard","held":true,"text":""}
std::string KeyboardMessage(bool held, std::string_view pc_text = {});
// {"type":"notice","text":...}, {"type":"ended","text":...}, {"type":"error","text":...}
std::string TextMessage(std::string_view type, std::string_view pc_text);
// {"type":"bell"}
std::string BellMessage();

}  // namespace gabblebox::web
