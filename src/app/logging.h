#pragma once

#include <QLoggingCategory>

// Debug output by layer. Every category prints its debug lines by default; switch them with
// QT_LOGGING_RULES, e.g. QT_LOGGING_RULES="zozide.ui.debug=false" or "zozide.*.debug=false".
// The motion platform's self-test has its own category "zozide.platform" (that layer does not
// depend on this one).
Q_DECLARE_LOGGING_CATEGORY(lcApp)  // "zozide.app": start-up
Q_DECLARE_LOGGING_CATEGORY(lcUi)   // "zozide.ui": window, traffic rates
Q_DECLARE_LOGGING_CATEGORY(lcLink) // "zozide.link": answers of the controllers
