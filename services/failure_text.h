#pragma once
#include <string>

// What a DOS code means, in a few lower-case words, for the line a program
// writes to standard error when its outcome table has none for the code.
std::string DosErrorText(int code);
