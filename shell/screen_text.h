#pragma once
#include <cstdint>
#include <string>
#include "screen/cell_screen.h"

// Text bytes as screen characters: UTF-8, else code page 437; control bytes
// show as the PC screen shows them (0x10 a right-pointing triangle).
std::u32string ScreenChars(const std::string& bytes);

// Writes bytes at (row, column) in attr, clipped at the right edge. Returns
// the column after the text.
int WriteScreenText(CellScreen& screen, int row, int column, const std::string& bytes, std::uint8_t attr);

// The key hint line: 80 bytes of code page 437 text.
std::string KeyHintLine();

// Row 1: the key hint line centred in the screen's width (a field of W blanks
// when W exceeds 80).
void DrawKeyHintLine(CellScreen& screen, std::uint8_t hintAttr);

// Row 2: left + " ==> " + right from column 1, not padded.
void DrawHeadingLine(CellScreen& screen, const std::string& left, const std::string& right, std::uint8_t attr);

// Like WriteScreenText, but nothing goes past lastColumn.
int WriteScreenTextUpTo(CellScreen& screen,
                        int row,
                        int column,
                        const std::string& bytes,
                        std::uint8_t attr,
                        int lastColumn);
