#include "platform/process_identity.h"

#include <unistd.h>

namespace gabblebox::platform {

uid_t EffectiveUserId() { return ::geteuid(); }

}  // namespace gabblebox::platform
