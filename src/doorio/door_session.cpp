#include "doorio/door_session.h"

namespace gabblebox::doorio {

std::string AllCharactersButNul() {
  std::string set;
  for (int c = 1; c <= 255; ++c) set += static_cast<char>(c);
  return set;
}

}  // namespace gabblebox::doorio
