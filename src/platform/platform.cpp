// Platform model operations.
#include "platform/platform.h"
