// The local date-time stamped on queue callers, cheap enough to take for
// every Join and Leave of a busy stream: the offset from UTC is looked up
// at most once a second instead of on every call.
#pragma once

#include "Records.h"

// Now, in local time, as days since 1899-12-30 (as NowAsDateTime gives it).
TDateTime CtiNow();
