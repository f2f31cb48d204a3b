#include "doorio/test_support.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "platform/files.h"

namespace gabblebox::doorio::testing {

std::string Fixture(const std::string& name) {
  const std::string path = std::string(GABBLEBOX_SOURCE_DIR) + "/tests/doorio/fixtures/" + name;
  auto bytes = platform::ReadWholeFile(path);
  if (!bytes) throw std::runtime_error("missing fixture " + path);
  return *bytes;
}

TempDir::TempDir() {
  char pattern[] = "/tmp/gabblebox-doorio-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  const std::string path = path_ + "/" + name;
  platform::WriteFileAtomically(path, bytes);
  return path;
}

}  // namespace gabblebox::doorio::testing
