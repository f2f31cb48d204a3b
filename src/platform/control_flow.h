#pragma once
// Control flow that leaves several calls at once and is caught by whoever
// runs that step: the session ended on purpose, the door closed and the
// program exiting with a status, a library call abandoned for a lost carrier
// and to be made again. None of it is a Failure (nor a std::exception), so a
// catch of failures never sees it and never has to let it pass first.

namespace gabblebox::platform {

class ControlFlow {
 public:
  virtual ~ControlFlow() = default;
  // A few words for what happened, for logs and messages.
  virtual const char* what() const noexcept = 0;

 protected:
  ControlFlow() = default;
  ControlFlow(const ControlFlow&) = default;
  ControlFlow& operator=(const ControlFlow&) = default;
};

}  // namespace gabblebox::platform
