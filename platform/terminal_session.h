#pragma once
#include <termios.h>
#include <csignal>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include "screen/terminal_device.h"

struct screen;

// The terminal as a full-screen device (ncursesw, on the alternate screen).
// Full-screen mode starts only when something is shown, so a run that never
// draws leaves the terminal alone. It ends in the destructor, on Suspend,
// and, through signal handlers that restore the terminal and then let the
// signal take its course, on SIGTERM, SIGHUP, SIGINT, SIGQUIT and crashes.
// Keys arrive in raw mode (Ctrl-C is a key) as PC key words; Esc is answered
// within 50 ms.
class TerminalSession : public TerminalDevice {
public:
    TerminalSession();
    ~TerminalSession() override;
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    CellScreen& Screen() override;
    bool FullScreenAvailable() override;
    std::string NoFullScreenReason() override;
    bool ColourDisplay() override;
    void Show() override;
    void Bell() override;
    void Delay(int milliseconds) override;
    void Suspend() override;
    std::uint16_t ReadKey() override;
    bool KeyAvailable() override;
    MousePoint LastMousePoint() const override { return Mouse; }

    // Full-screen mode is on now.
    bool Active() const { return Started; }

    // What the signal handlers need to put the terminal back: plain bytes and
    // the terminal settings from before full-screen mode.
    struct RestoreState {
        char Sequence[512] = {};
        std::size_t Length = 0;
        termios Saved{};
        bool HaveSaved = false;
    };

private:
    void Probe();
    bool Start();
    void End();
    void Leave();
    void Render();
    void InstallSignalHandlers();
    void RemoveSignalHandlers();
    // The next key; waits when wait is true, else returns 0 when none is ready.
    std::uint16_t NextKey(bool wait);
    // After ESC: the Esc key, or the key of an escape sequence that the
    // terminal description does not list (0 when it stands for none).
    std::uint16_t EscapeOrSequence();
    std::uint16_t X10MouseReport();
    // The key of a mouse report at (row, column), kept as the last mouse
    // point; 0 for a report that stands for no key.
    std::uint16_t MouseKey(std::uint16_t key, int row, int column);
    void SwitchMouse(bool on);
    short PairFor(short foreground, short background);
    void ResizeToTerminal();

    CellScreen Cells;
    bool Sized = false;
    bool Probed = false;
    bool ProbeOk = false;
    std::string Missing;  // why full-screen mode is not available
    int Colours = 0;      // colours the terminal has; 0 when NO_COLOR or none
    bool Utf8 = true;
    bool DefaultColours = false;
    screen* Term = nullptr;
    bool Started = false;
    std::deque<std::uint16_t> Pending;
    MousePoint Mouse;
    bool MouseReports = false;                // the terminal reports the mouse
    std::map<int, std::uint16_t> KeypadKeys;  // key codes made up for keypad keys
    std::map<int, short> Pairs;               // colour pairs made so far
    RestoreState Restore;
    struct sigaction OldActions[10] = {};
    bool HandlersInstalled = false;
};
