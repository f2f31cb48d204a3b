#include "temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/files.h"

namespace gabblebox::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gabblebox-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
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

std::string TempDir::Read(const std::string& name) const {
  return platform::ReadWholeFile(path_ + "/" + name).value_or("");
}

}  // namespace gabblebox::testing
