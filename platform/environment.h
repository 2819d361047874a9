#pragma once
#include <string>

// The variable's value; empty when it is not set.
std::string EnvironmentValue(const std::string& name);
bool EnvironmentHas(const std::string& name);
