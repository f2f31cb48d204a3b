/*
 * Relays between one door's connection and one browser's sink. Open connects and routes the link's
 * frames to OnFrame and its end to OnEnd, while FromBrowser brings in the page's keys and keyboard
 * requests. The keyboard state decides whether keys are sent on or wait, and OnKeyboard settles it
 * when the door answers. Whichever ending comes first goes through Finish, and finished_ then
 * turns away whatever arrives later.
 */
#include "web/node_view.h"

#include <cerrno>

#include <boost/asio/post.hpp>

#include "door/attach_directory.h"
#include "web/browser_message.h"
#include "web/node_json.h"

namespace gabblebox::web {
namespace {

// Keys as 'K' frames, each within the protocol's bound and made of whole
// keys (an extended key's 0 and scan code never split).
std::vector<std::string> KeyFrames(std::string_view keys) {
  std::vector<std::string> frames;
  std::string frame;
  for (std::size_t i = 0; i < keys.size();) {
    // A 0 takes the byte after it along, so 'a', 0, 'H', 'b' is cut into lengths 1, 2, 1. A 0 at
    // the very end has no partner and goes alone.
    const std::size_t length = keys[i] == '\0' && i + 1 < keys.size() ? 2 : 1;
    // The frame is sent off before the key is added: with one byte of room left, a two-byte key
    // starts the next frame whole.
    if (frame.size() + length > door::kMostKeysPayload) frames.push_back(std::exchange(frame, {}));
    frame.append(keys.substr(i, length));
    i += length;
  }
  if (!frame.empty()) frames.push_back(std::move(frame));
  return frames;
}

}  // namespace

std::shared_ptr<NodeView> NodeView::Open(boost::asio::io_context& io, const std::string& run_dir, int node,
                                         BrowserSink sink) {
  std::shared_ptr<NodeView> view(new NodeView(node, std::move(sink)));
  int error = 0;
  view->link_ = DoorLink::Connect(io, door::NodeSocketPath(run_dir, node), &error);
  if (view->link_ == nullptr) {
    // A door that is not taking connections (running a program for its
    // caller) has a full queue; any other failure is no door.
    const std::string text = error == EAGAIN
                                 ? "The door on node " + std::to_string(node) + " is busy: try again in a moment."
                                 : "No door is running on node " + std::to_string(node) + ".";
    // Told on the loop, once the caller has the view.
    boost::asio::post(io, [weak = std::weak_ptr<NodeView>(view), text] {
      // If the caller has dropped the view by now, nothing is told; if it called Close, finished_
      // makes Finish do nothing.
      if (const auto v = weak.lock()) v->Finish(TextMessage("error", text));
    });
    return view;
  }
  // The handlers hold the view weakly: the view owns the link, so a strong pointer in them could
  // make a cycle that keeps both alive.
  const std::weak_ptr<NodeView> weak = view;
  view->link_->Start(door::AttachType::kWatch,
                     {.frame =
                          [weak](const door::AttachFrame& frame) {
                            if (auto v = weak.lock()) v->OnFrame(frame);
                          },
                      .ended =
                          [weak](LinkEnd end) {
                            if (auto v = weak.lock()) v->OnEnd(end);
                          }});
  return view;
}

void NodeView::OnFrame(const door::AttachFrame& frame) {
  if (finished_) return;
  switch (frame.type) {
    case door::AttachType::kScreen:
      sink_.binary(frame.payload);
      return;
    case door::AttachType::kStatus:
      if (const auto status = door::DecodeStatus(frame.payload)) sink_.text(StatusMessage(*status));
      return;
    case door::AttachType::kBell:
      sink_.text(BellMessage());
      return;
    case door::AttachType::kNotice:
      sink_.text(TextMessage("notice", frame.payload));
      return;
    case door::AttachType::kKeyboard:
      OnKeyboard(frame.payload);
      return;
    case door::AttachType::kEnded:
      Finish(TextMessage("ended", frame.payload));
      return;
    case door::AttachType::kRefused:
      Finish(TextMessage("error", frame.payload));
      return;
    default:
      return;
  }
}

void NodeView::OnEnd(LinkEnd end) {
  // After an ended or refused frame the browser already has its last message, and the end of the
  // connection must not add a second.
  if (finished_) return;
  const std::string node = std::to_string(node_);
  switch (end) {
    case LinkEnd::kClosed:
      Finish(TextMessage("ended", "The door on node " + node + " has gone."));
      return;
    case LinkEnd::kWrongVersion:
      Finish(TextMessage("error", "The door on node " + node + " speaks another version of the attach protocol."));
      return;
    case LinkEnd::kBroken:
      Finish(TextMessage("error", "The door on node " + node + " sent what the gateway cannot read."));
      return;
  }
}

void NodeView::OnKeyboard(std::string_view payload) {
  const auto answer = door::DecodeKeyboard(payload);
  if (!answer) return;
  const bool held = answer->held;
  // This also covers a keyboard taken away later: an answer of not held puts the state back to
  // free, and the next key asks again.
  keyboard_ = held ? Keyboard::kHeld : Keyboard::kFree;
  if (held) {
    for (const std::string& frame : KeyFrames(waiting_keys_)) link_->Send(door::AttachType::kKeys, frame);
  }
  waiting_keys_.clear();
  sink_.text(KeyboardMessage(held, held ? std::string_view() : answer->why));
}

void NodeView::FromBrowser(std::string_view message) {
  // After a failed connect link_ is null until the posted Finish runs, and a message from the page
  // can arrive in between.
  if (finished_ || link_ == nullptr) return;
  const auto decoded = DecodeBrowserMessage(message);
  if (!decoded) return;
  if (const auto* keys = std::get_if<BrowserKeys>(&*decoded)) {
    Keys(keys->keys);
  } else {
    Hold(std::get<BrowserHold>(*decoded).hold);
  }
}

// The limit is tested for the whole message: with 1020 bytes waiting, one of 5 is dropped
// entirely, while a later one of 4 still fits. The keyboard is asked for even when the keys were
// dropped.
void NodeView::Keys(std::string_view keys) {
  if (keys.empty()) return;
  if (keyboard_ == Keyboard::kHeld) {
    for (const std::string& frame : KeyFrames(keys)) link_->Send(door::AttachType::kKeys, frame);
    return;
  }
  // Whole keys only wait: a key that does not fit is dropped with the rest.
  if (waiting_keys_.size() + keys.size() <= kMostWaitingKeys) waiting_keys_.append(keys);
  if (keyboard_ == Keyboard::kFree) Hold(true);
}

// Only a change of state sends a frame, so asking twice sends one request. Letting go also
// withdraws a request not yet answered. Each way back to kFree clears the waiting keys, so old
// ones cannot go out with a later grant.
void NodeView::Hold(bool hold) {
  if (hold && keyboard_ == Keyboard::kFree) {
    keyboard_ = Keyboard::kAsked;
    link_->Send(door::AttachType::kHold);
  } else if (!hold && keyboard_ != Keyboard::kFree) {
    keyboard_ = Keyboard::kFree;
    waiting_keys_.clear();
    link_->Send(door::AttachType::kLetGo);
  }
}

void NodeView::Finish(const std::string& message) {
  if (finished_) return;
  // Set before the link closes, so that an end reported during the close finds the view finished
  // and sends nothing.
  finished_ = true;
  if (link_ != nullptr) link_->Close();
  sink_.text(message);
  sink_.closed();
}

NodeView::~NodeView() { Close(); }

// Unlike Finish, this tells the sink nothing. It can run after Finish and again from the
// destructor, so closing the link must bear repeating.
void NodeView::Close() {
  finished_ = true;
  if (link_ != nullptr) link_->Close();
}

}  // namespace gabblebox::web
