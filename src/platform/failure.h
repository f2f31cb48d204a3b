#pragma once
// A failure that ends the session. Thrown where it happens, caught once, by
// whoever runs the session, which shows the message and closes in order.

#include <stdexcept>
#include <string>

namespace gabblebox::platform {

class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace gabblebox::platform
