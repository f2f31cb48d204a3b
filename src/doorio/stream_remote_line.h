#pragma once
// StreamRemoteLine, the caller's line over a socket or standard I/O, is
// PlatformRemoteLine<platform::StreamLine> in remote_line.h.

#include "doorio/remote_line.h"
