#include "LocalTime.h"

std::string LocalTimeText(const char* format, std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[128];
    const size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}
