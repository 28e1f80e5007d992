/*
 * Defines the three per-layer logging categories declared in the header.
 */
#include "app/logging.h"

Q_LOGGING_CATEGORY(lcApp, "zozide.app")
Q_LOGGING_CATEGORY(lcUi, "zozide.ui")
Q_LOGGING_CATEGORY(lcLink, "zozide.link")
