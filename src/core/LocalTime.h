// The local time as the logs and files a rip writes print it.
#pragma once

#include <ctime>
#include <string>

// `when` (now by default) in local time, formatted by strftime's `format`.
std::string LocalTimeText(const char* format, std::time_t when = std::time(nullptr));
