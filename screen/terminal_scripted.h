#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>
#include "screen/terminal_device.h"

// Thrown when a scripted terminal is asked for a key its script does not hold.
class KeyScriptEnded : public std::runtime_error {
public:
    KeyScriptEnded() : std::runtime_error("the key script has ended") {}
};

// A terminal in memory for tests: keys, mouse buttons and resizes come from a
// script; bells, pauses, suspends and the screen at every key read are kept.
class ScriptedTerminal : public TerminalDevice {
public:
    ScriptedTerminal(int width = 80, int height = 25);

    void AddKeys(std::initializer_list<std::uint16_t> keys);
    void AddKey(std::uint16_t key);
    void AddText(const char* text);  // one key word per byte
    void AddMouse(std::uint16_t button, int row, int column);
    void AddResize(int width, int height);
    std::size_t KeysLeft() const { return Script.size(); }

    CellScreen& Screen() override { return ScreenCells; }
    bool FullScreenAvailable() override { return FullScreen; }
    std::string NoFullScreenReason() override { return FullScreen ? std::string() : NoTerminalReason; }
    bool ColourDisplay() override { return Colour; }
    void Show() override { ++Shows; }
    void Bell() override { ++Bells; }
    void Delay(int milliseconds) override { Delays.push_back(milliseconds); }
    void Suspend() override { ++Suspends; }
    std::uint16_t ReadKey() override;
    bool KeyAvailable() override { return !Script.empty(); }
    MousePoint LastMousePoint() const override { return Mouse; }

    bool FullScreen = true;
    std::string NoTerminalReason = "standard input is not a terminal";
    bool Colour = true;
    int Shows = 0;
    int Bells = 0;
    int Suspends = 0;
    std::vector<int> Delays;
    // The screen as it stood at each key read, before the key was taken.
    std::vector<CellScreen> Snapshots;

private:
    struct Step {
        std::uint16_t Key = 0;
        MousePoint Point;
        int NewWidth = 0, NewHeight = 0;
    };
    CellScreen ScreenCells;
    std::deque<Step> Script;
    MousePoint Mouse;
};
