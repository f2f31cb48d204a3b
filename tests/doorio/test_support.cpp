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

}  // namespace gabblebox::doorio::testing
