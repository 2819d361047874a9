#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

// Runs a program in a real terminal: a tmux server of its own (private
// socket), one pane of the given size. The program runs through /bin/sh so
// that its exit code and the terminal's settings afterwards can be read back.
// The pane has TERM=tmux-256color (what tmux itself sets), a UTF-8 locale and
// no NO_COLOR; environment adds to that or overrides it.
class TmuxSession {
public:
    TmuxSession(int width,
                int height,
                const std::string& workDir,
                const std::vector<std::string>& command,
                const std::map<std::string, std::string>& environment = {});
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // tmux key names ("Down", "C-k", "Space", "F7", "Enter", "Escape") or literal text.
    void SendKeys(const std::vector<std::string>& keys);
    void SendText(const std::string& text);
    // Sends a raw escape sequence to the pane (mouse reports and the like).
    void SendRaw(const std::string& bytes);

    // The visible screen, one string per row, trailing blanks kept.
    std::vector<std::string> Screen();
    std::string Row(int row);  // 1-based

    // Waits until the screen holds text; false on timeout (the screen is then
    // printed to help the reader of a failing test).
    bool WaitForText(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Waits until the screen stops changing for a moment.
    void Settle();
    // Waits until condition holds; false on timeout (the screen is then printed).
    bool WaitUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // How each row's first cell is drawn, from capture-pane's escape codes.
    struct RowStyle {
        int Foreground = -1;  // SGR colour number (30-37, 90-97); -1 the default
        int Background = -1;  // (40-47, 100-107); -1 the default
        bool Reverse = false;
    };
    std::vector<RowStyle> RowStyles();
    // The first row from fromRow on whose first cell has a light grey
    // background (or is reversed): the pick list's highlight; 0 when none.
    int HighlightedRow(int fromRow);
    // Waits for the program to end; returns its exit code, or -1 on timeout.
    int WaitExit(std::chrono::milliseconds timeout = std::chrono::seconds(15));
    // Terminal state recorded after the program ended (stty -a).
    std::string SttyAfter() const;
    bool AlternateScreenOn();
    // Pid of the program (the pane's shell's child) for signal tests; 0 when unknown.
    int ProgramPid();

private:
    std::string Tmux(const std::vector<std::string>& args);
    std::string Dir;  // private scratch folder: socket, exit code, stty
    std::string Socket;
};

// Whether the output of "stty -a" has that setting on (the word itself, not "-word").
bool SttyHas(const std::string& stty, const std::string& setting);
// Sends signal to the program and expects it to end with 128 + signal.
void KillProgram(TmuxSession& session, int signal);
// The program gave the terminal back: the normal screen, echo and line editing on.
void ExpectTerminalRestored(TmuxSession& session);
