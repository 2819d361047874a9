/*
 * Runs a command inside a private tmux server and lets tests type into it and read its screen. The
 * constructor writes a shell script into a fresh temporary directory. The script enters the work
 * directory, exports the environment, records the shell's pid, runs the command, and leaves its
 * exit status and stty settings in files; the pane stays alive afterwards so the last screen can
 * still be read. Every query goes through Tmux over a socket inside that directory, and the
 * polling helpers retry until a condition holds or time runs out. The destructor kills the server
 * and removes the directory.
 */
#include "tmux_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace {

// Collects the command's whole standard output; its exit status is discarded, and only a failure
// to start the command throws.
std::string RunCapture(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("popen failed: " + command);
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    pclose(pipe);
    return out;
}

}  // namespace

TmuxSession::TmuxSession(int width,
                         int height,
                         const std::string& workDir,
                         const std::vector<std::string>& command,
                         const std::map<std::string, std::string>& environment) {
    // mkdtemp replaces the Xs in place. The socket lives inside this directory, so the tmux server
    // belongs to this session alone.
    char scratch[] = "/tmp/vexo-tmux-XXXXXX";
    if (!mkdtemp(scratch))
        throw std::runtime_error("mkdtemp failed");
    Dir = scratch;
    Socket = Dir + "/socket";

    // If cd fails, the script stops with 99 before the command runs.
    std::string script = "cd " + ShellQuote(workDir) + " || exit 99\n";
    for (const auto& [name, value] : environment)
        script += "export " + name + "=" + ShellQuote(value) + "\n";
    // The shell's pid lets ProgramPid find the command, which runs as the shell's child.
    script += "echo $$ > " + ShellQuote(Dir + "/shell.pid") + "\n";
    for (const auto& word : command)
        script += ShellQuote(word) + " ";
    // The status is written to rc.tmp and renamed to rc only after stty -a has run. So once rc
    // exists, WaitExit reads a whole status and SttyAfter finds the settings the command left
    // behind.
    script += "\necho $? > " + ShellQuote(Dir + "/rc.tmp") + "\n";
    script += "stty -a > " + ShellQuote(Dir + "/stty") + " 2>&1\n";
    script += "mv " + ShellQuote(Dir + "/rc.tmp") + " " + ShellQuote(Dir + "/rc") + "\n";
    // The shell then sleeps instead of exiting, so the pane and its last screen stay available for
    // capture.
    script += "exec sleep 600\n";
    {
        std::ofstream out(Dir + "/run.sh");
        out << script;
    }
    // -f /dev/null ignores any user tmux configuration; NO_COLOR is dropped, and TERM and the
    // locale are fixed for the pane.
    Tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(width), "-y", std::to_string(height), "env",
          "-u", "NO_COLOR", "TERM=tmux-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "/bin/sh", Dir + "/run.sh"});
    // Without the status line, all the rows belong to the program.
    Tmux({"set-option", "-g", "status", "off"});
    Tmux({"resize-window", "-x", std::to_string(width), "-y", std::to_string(height)});
}

TmuxSession::~TmuxSession() {
    // A failure to remove the directory is only reported, not thrown.
    Tmux({"kill-server"});
    std::string cleanup = "rm -rf " + ShellQuote(Dir);
    if (std::system(cleanup.c_str()) != 0)
        std::cerr << "could not remove " << Dir << "\n";
}

std::string TmuxSession::Tmux(const std::vector<std::string>& args) {
    // Each word is shell-quoted so keys and text reach tmux unchanged; tmux's standard error is
    // dropped.
    std::string command = "tmux -S " + ShellQuote(Socket);
    for (const auto& arg : args)
        command += " " + ShellQuote(arg);
    return RunCapture(command + " 2>/dev/null");
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
        // Sends one send-keys call per key name with a 60 ms pause, so the program sees separate
        // key presses.
        Tmux({"send-keys", "-t", "0", key});
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
}

void TmuxSession::SendText(const std::string& text) {
    // -l sends the text literally instead of reading it as key names.
    Tmux({"send-keys", "-t", "0", "-l", text});
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

void TmuxSession::SendRaw(const std::string& bytes) {
    std::string hex;
    // -H takes each byte as two hex digits, so ESC becomes "1b"; the buffer holds the two digits
    // and the terminating NUL.
    std::vector<std::string> args = {"send-keys", "-t", "0", "-H"};
    char buffer[4];
    for (unsigned char c : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x", c);
        args.push_back(buffer);
    }
    Tmux(args);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

std::vector<std::string> TmuxSession::Screen() {
    // Returns one string per screen line, top line first.
    std::string text = Tmux({"capture-pane", "-p", "-t", "0"});
    std::vector<std::string> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        rows.push_back(line);
    return rows;
}

std::string TmuxSession::Row(int row) {
    auto rows = Screen();
    // Rows are counted from 1, and a row out of range gives an empty string.
    return row >= 1 && row <= static_cast<int>(rows.size()) ? rows[row - 1] : std::string();
}

bool TmuxSession::WaitForText(const std::string& text, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    // Checks every 50 ms. On time-out the screen is printed between bars so that trailing blanks
    // show.
    while (std::chrono::steady_clock::now() < end) {
        for (const auto& row : Screen())
            if (row.find(text) != std::string::npos)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::cerr << "screen without \"" << text << "\":\n";
    for (const auto& row : Screen())
        std::cerr << "|" << row << "|\n";
    return false;
}

void TmuxSession::Settle() {
    auto last = Screen();
    // Runs at most 40 rounds 75 ms apart, about three seconds. It returns as soon as two captures
    // in a row match, and also simply returns if the screen never settles.
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(75));
        auto now = Screen();
        if (now == last)
            return;
        last = now;
    }
}

bool TmuxSession::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One more check after the deadline, so a condition met during the last sleep still counts.
    if (condition())
        return true;
    std::cerr << "condition not met; screen:\n";
    for (const auto& row : Screen())
        std::cerr << "|" << row << "|\n";
    return false;
}

namespace {

// Applies one SGR sequence's parameters ("30;47", "0", "") to a style.
void ApplySgr(const std::string& params, TmuxSession::RowStyle& style) {
    std::vector<int> codes;
    std::istringstream in(params);
    std::string part;
    // Empty parts count as 0, and an empty parameter string as a reset, as in "\x1b[m".
    while (std::getline(in, part, ';'))
        codes.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
    if (codes.empty())
        codes.push_back(0);
    // Codes not listed here, such as bold, are ignored. For extended colours, 38;5;n skips two
    // more codes and 38;2;r;g;b skips four. For example, "30;47" gives foreground 30 and
    // background 47.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        int code = codes[i];
        if (code == 0)
            style = TmuxSession::RowStyle();
        else if (code == 7)
            style.Reverse = true;
        else if (code == 27)
            style.Reverse = false;
        else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97))
            style.Foreground = code;
        else if (code == 39)
            style.Foreground = -1;
        else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107))
            style.Background = code;
        else if (code == 49)
            style.Background = -1;
        else if (code == 38 || code == 48)
            i += (i + 1 < codes.size() && codes[i + 1] == 5) ? 2 : 4;
    }
}

}  // namespace

std::vector<TmuxSession::RowStyle> TmuxSession::RowStyles() {
    // -e keeps the escape sequences, so colours and reverse video can be read.
    std::string text = Tmux({"capture-pane", "-p", "-e", "-t", "0"});
    std::vector<RowStyle> rows;
    RowStyle current;  // tmux carries the style from one line to the next
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t at = 0;
        // Sequences at the start of a line set the style of that row's first cell. The listed
        // terminators cover SGR ('m') and cursor sequences; the cursor sequences are skipped.
        while (at + 1 < line.size() && line[at] == '\x1b' && line[at + 1] == '[') {
            std::size_t end = line.find_first_of("ABCDEFGHJKSTfmsu", at + 2);
            if (end == std::string::npos)
                break;
            if (line[end] == 'm')
                ApplySgr(line.substr(at + 2, end - at - 2), current);
            at = end + 1;
        }
        // Only the style at the row's start is recorded, so a row beginning with "\x1b[7m" counts
        // as reverse.
        rows.push_back(current);
        // The rest of the line may change the style for the next one.
        while ((at = line.find("\x1b[", at)) != std::string::npos) {
            std::size_t end = line.find_first_of("ABCDEFGHJKSTfmsu", at + 2);
            if (end == std::string::npos)
                break;
            if (line[end] == 'm')
                ApplySgr(line.substr(at + 2, end - at - 2), current);
            at = end + 1;
        }
    }
    return rows;
}

int TmuxSession::HighlightedRow(int fromRow) {
    auto styles = RowStyles();
    // fromRow counts from 1. Returns the first row starting in reverse video or on background 47,
    // or 0 if there is none.
    for (int row = fromRow; row <= static_cast<int>(styles.size()); ++row) {
        const RowStyle& style = styles[static_cast<std::size_t>(row - 1)];
        if (style.Reverse || style.Background == 47)
            return row;
    }
    return 0;
}

int TmuxSession::WaitExit(std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        // rc appears only after the rename in the script, so a non-empty read is complete, and
        // atoi stops at the newline. -1 means the command did not exit within the timeout.
        std::string rc = ReadFile(Dir + "/rc");
        if (!rc.empty())
            return std::atoi(rc.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// Returns the settings as stty -a printed them after the command ended.
std::string TmuxSession::SttyAfter() const {
    return ReadFile(Dir + "/stty");
}

bool TmuxSession::AlternateScreenOn() {
    // tmux prints 1 while the pane is in the alternate screen.
    return Tmux({"display-message", "-p", "-t", "0", "#{alternate_on}"}).rfind("1", 0) == 0;
}

int TmuxSession::ProgramPid() {
    std::string shellPid = ReadFile(Dir + "/shell.pid");
    // Trailing newlines are removed so the pid can go into the pgrep command line; the result is 0
    // while the file is not yet written.
    while (!shellPid.empty() && (shellPid.back() == '\n'))
        shellPid.pop_back();
    if (shellPid.empty())
        return 0;
    // The command is the shell's child, because the script does not exec it; atoi gives 0 when
    // pgrep finds no child.
    std::string child = RunCapture("pgrep -P " + shellPid + " | head -n 1");
    return std::atoi(child.c_str());
}

bool SttyHas(const std::string& stty, const std::string& setting) {
    std::istringstream words(stty);
    std::string word;
    // Matches whole words after stripping ';', so "echo" does not match "-echo" or "echoe".
    while (words >> word) {
        while (!word.empty() && word.back() == ';')
            word.pop_back();
        if (word == setting)
            return true;
    }
    return false;
}

void KillProgram(TmuxSession& session, int signal) {
    const int pid = session.ProgramPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, signal), 0);
    // The shell reports a child killed by a signal as 128 plus the signal number, for example 143
    // for SIGTERM.
    EXPECT_EQ(session.WaitExit(), 128 + signal);
}

void ExpectTerminalRestored(TmuxSession& session) {
    EXPECT_FALSE(session.AlternateScreenOn());
    const std::string stty = session.SttyAfter();
    // echo and icanon as whole words show the terminal was put back into cooked mode; "-echo"
    // would fail this check.
    EXPECT_TRUE(SttyHas(stty, "echo")) << stty;
    EXPECT_TRUE(SttyHas(stty, "icanon")) << stty;
}
