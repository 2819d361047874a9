/*
 * Reads environment variables with getenv; only EnvironmentHas tells a variable set to "" from an
 * unset one.
 */
#include "platform/environment.h"

#include <cstdlib>

std::string EnvironmentValue(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value == nullptr ? std::string() : std::string(value);
}

bool EnvironmentHas(const std::string& name) {
    return std::getenv(name.c_str()) != nullptr;
}
