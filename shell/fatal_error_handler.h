#pragma once
#include <cstdint>
#include <string>
#include "screen/terminal_device.h"

// The pick window's error procedure. code mod 10000 is the error number (0:
// no error), code div 10000 its class. For an error: shows the message (or
// "Zorvic Systems Error: " and the code when it is empty) and ", Press a key
// to continue..." on the bottom row in attr, sounds the bell, waits for a key
// (mouse buttons do not count) and turns a class-1 code into class 0, which
// stops the window; class 2 and 3 codes come back unchanged.
void FatalErrorHandler(TerminalDevice& terminal,
                       std::uint8_t component,
                       std::uint16_t& code,
                       const std::string& message,
                       std::uint8_t attr);
