#include "door/attach_directory.h"

#include <algorithm>
#include <charconv>

#include "platform/files.h"

namespace gabblebox::door {
namespace {

constexpr std::string_view kPrefix = "natterport-node";
constexpr std::string_view kSuffix = ".sock";

}  // namespace

std::string AttachDirectory(const platform::EnvironmentLookup& environment, uid_t uid) {
  auto set = [&](const char* name) {
    const auto value = environment(name);
    return value && !value->empty() ? *value : std::string();
  };
  if (std::string dir = set("NATTERPORT_RUN_DIR"); !dir.empty()) return dir;
  if (std::string dir = set("XDG_RUNTIME_DIR"); !dir.empty()) return dir + "/gabblebox";
  std::string tmp = set("TMPDIR");
  if (tmp.empty()) tmp = "/tmp";
  return tmp + "/gabblebox-" + std::to_string(uid);
}

void PrepareAttachDirectory(const std::string& directory, uid_t uid) { platform::MakePrivateDirectory(directory, uid); }

std::string NodeSocketPath(const std::string& directory, int node) {
  return directory + "/" + std::string(kPrefix) + std::to_string(node) + std::string(kSuffix);
}

std::vector<int> NodesWithSockets(const std::string& directory) {
  std::vector<int> nodes;
  for (const std::string& entry : platform::DirectoryNames(directory)) {
    const std::string_view name = entry;
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) continue;
    const std::string_view digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    int node = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), node);
    if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty()) nodes.push_back(node);
  }
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

}  // namespace gabblebox::door
