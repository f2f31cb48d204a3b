/*
 * Builds response-base text for engine tests and runs typed lines through the engine against it.
 * Text from MakeBase goes through ParseBase into a Session, which ties the parsed base, engine
 * state, seeded generator and recording delivery into one context. Each Say call normalises a
 * line, lets the cascade choose, and returns what the delivery recorded, while state and generator
 * carry over to the next call.
 */
#include "test_base.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/section_index.h"
#include "platform/files.h"

namespace gabblebox::engine::testing {
namespace {

// The smallest base that opens: every counted section has entries.
const std::array<const char*, kSectionCount> kDefaults = {
    "HELLO,\"Hello there\",YES,\"Good\"",                        // ONEWORD
    "BYE BYE,\"Two word bye\",X,\"x\"",                           // TWOWORD
    "HOW ARE YOU,\"Fine\",AND YOU,\"Me too\"",                    // THREEWORD
    "", "", "",                                                   // FOUR, FIVE, MORE
    "HOLD ON,\"Take your time\",BACK,\"Welcome back\"",           // WAITFOR
    "",                                                           // COMMONS
    "",                                                           // LEFTPART
    "\"~Bye now\"",                                               // BYE
    "\"Hang on,\"",                                               // WORDBUSY
    "\"Hi\",A,\"a\",B,\"b\",C,\"c\"",                             // OPENER
    "",                                                           // FORGOT
    "\"Anyway,\"",                                                // BEFORENONE
    "",                                                           // QUESTIONS
    "",                                                           // SAY
    "",                                                           // COSAY
    "\"Good question\"",                                          // THEANSWERS
    "\"One letter\",L1,\"l1\"",                                   // LETTER1
    "\"Two letters\",L2,\"l2\"",                                  // LETTER2
    "\"Generic\",G1,\"g1\",G2,\"g2\"",                            // GENERICWORDS
    "\"U1a\",\"U1b\",\"U1c\"\n\"U2a\",\"U2b\",\"U2c\"",           // REPEATWORDSUSER
    "",                                                           // REPEATWORDSCOMP: 60, below
    "\"I am a program\"",                                         // ADMIT
    "",                                                           // CONTRACTIONS
    "",                                                           // WORDEQUALS
};

}  // namespace

std::string MakeBase(const std::map<int, std::string>& sections, const std::string& line_end) {
  std::string text;
  for (int s = 0; s < kSectionCount; ++s) {
    const auto it = sections.find(s);
    std::string body = it != sections.end() ? it->second : kDefaults[s];
    // Only a section missing from the map gets the 60 generated rows, C1-a,C1-b,C1-c up to C60-;
    // an override stays as given, even when empty.
    if (it == sections.end() && s == kRepeatWordsComp) {
      for (int n = 1; n <= 60; ++n) {
        const std::string c = "C" + std::to_string(n) + "-";
        body += (n > 1 ? "\n" : "") + c + "a," + c + "b," + c + "c";
      }
    }
    text += std::string(kSectionLabels[s]) + "\n";
    // An empty body adds no blank line, so the label is followed directly by -end-.
    if (!body.empty()) text += body + "\n";
    text += "-end-\n\n";
  }
  std::string out;
  // Line ends are swapped in last, so newlines inside overrides are converted too; overrides
  // should therefore use a bare \n.
  for (const char c : text) {
    if (c == '\n') out += line_end;
    else out += c;
  }
  return out;
}

// Writes n in base 26, lowest digit first: 0 gives "a", 25 "z", 26 "ab". Different numbers give
// different words; n must not be negative.
std::string Letters(int n) {
  std::string word;
  do {
    word += static_cast<char>('a' + n % 26);
    n /= 26;
  } while (n > 0);
  return word;
}

std::unique_ptr<ResponseBase> ParseBase(const std::string& dat) {
  SectionStarts starts;
  for (const LabelHit& hit : ScanLabels(dat)) {
    // The first label hit for a section wins; later duplicates are ignored.
    if (!starts[hit.section]) starts[hit.section] = hit.next;
  }
  return ResponseBase::Parse(dat, starts);
}

void RecordingDelivery::Deliver(const ChosenReply& reply) {
  std::string text = reply.text;
  // Works on a copy, so the record keeps the reply both as chosen and after the check.
  if (repeat_check) ComputerRepeat(*ctx, text);
  replies.push_back({reply.text, text, reply.step, reply.line});
}

Session::Session(const std::string& dat, std::uint64_t seed)
    : base(ParseBase(dat)), random(seed), state(*base), ctx{state, *base, random, delivery} {
  // Set here because ctx is built after delivery; it points into this object, so a Session must
  // stay where it was built.
  delivery.ctx = &ctx;
}

std::vector<Delivered> Session::Say(const std::string& typed) {
  // Drops the previous line's replies; log_file_requests keeps counting across calls.
  delivery.replies.clear();
  const CallerLine line = NormaliseLine(typed, *base);
  ChooseReply(ctx, line);
  return delivery.replies;
}

}  // namespace gabblebox::engine::testing
