#include "door/attach_directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/failure.h"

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

void PrepareAttachDirectory(const std::string& directory, uid_t uid) {
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    throw platform::Failure("cannot make " + directory + ": " + std::strerror(errno));
  }
  struct stat st {};
  if (::lstat(directory.c_str(), &st) != 0) {
    throw platform::Failure("cannot look at " + directory + ": " + std::strerror(errno));
  }
  if (!S_ISDIR(st.st_mode)) throw platform::Failure(directory + " is not a directory");
  if (st.st_uid != uid) throw platform::Failure(directory + " belongs to another user");
  if ((st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    throw platform::Failure(directory + " is open to other users (mode " + mode + ")");
  }
}

std::string NodeSocketPath(const std::string& directory, int node) {
  return directory + "/" + std::string(kPrefix) + std::to_string(node) + std::string(kSuffix);
}

std::vector<int> NodesWithSockets(const std::string& directory) {
  std::vector<int> nodes;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return nodes;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) continue;
    const std::string_view digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    int node = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), node);
    if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty()) nodes.push_back(node);
  }
  ::closedir(dir);
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

}  // namespace gabblebox::door
