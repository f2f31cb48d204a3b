#pragma once
// A response base that cannot be used: a file that cannot be read, a label
// missing, a section without "-end-", an entry the engine cannot hold.

#include "platform/failure.h"

namespace gabblebox::engine {

class ResponseBaseError : public platform::Failure {
 public:
  using platform::Failure::Failure;
};

}  // namespace gabblebox::engine
