#include "storage/localsettings.h"
