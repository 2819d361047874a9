/*
 * Plays back a queue of test steps as key reads: the Add methods only append steps, and ReadKey
 * takes them in order, applying a step's resize or mouse cell as it is taken.
 */
#include "screen/terminal_scripted.h"

ScriptedTerminal::ScriptedTerminal(int width, int height) : ScreenCells(width, height) {}

void ScriptedTerminal::AddKeys(std::initializer_list<std::uint16_t> keys) {
    for (std::uint16_t key : keys)
        AddKey(key);
}

void ScriptedTerminal::AddKey(std::uint16_t key) {
    Script.push_back(Step{key, {}, 0, 0});
}

void ScriptedTerminal::AddText(const char* text) {
    for (; *text; ++text)
        AddKey(static_cast<std::uint8_t>(*text));
}

void ScriptedTerminal::AddMouse(std::uint16_t button, int row, int column) {
    Script.push_back(Step{button, MousePoint{row, column}, 0, 0});
}

void ScriptedTerminal::AddResize(int width, int height) {
    Script.push_back(Step{Key::ScreenResized, {}, width, height});
}

std::uint16_t ScriptedTerminal::ReadKey() {
    // The snapshot is taken before the emptiness check, so the screen at the read that throws is
    // still kept.
    Snapshots.push_back(ScreenCells);
    if (Script.empty())
        throw KeyScriptEnded();
    Step step = Script.front();
    Script.pop_front();
    if (step.Key == Key::ScreenResized)
        ScreenCells.Resize(step.NewWidth, step.NewHeight);
    // Row 0 marks a step without a mouse cell, so the last cell stays.
    if (step.Point.Row != 0)
        Mouse = step.Point;
    return step.Key;
}
