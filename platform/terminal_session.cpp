/*
 * Runs a curses full-screen session. Probe checks once whether the streams, TERM and the terminal
 * description allow it. Start creates the curses screen and installs the signal handlers and mouse
 * mode. Render copies the CellScreen into curses. NextKey turns curses input, including escape
 * sequences curses does not know, into 16-bit key codes. Suspend leaves full-screen mode but keeps
 * Term, so a later Start resumes; End also deletes Term. Pending queues keys made outside a read,
 * such as resizes and keys peeked by KeyAvailable.
 */
#include "platform/terminal_session.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include "platform/terminal_console.h"
#include "screen/terminal_colours.h"
#include "screen/terminal_glyphs.h"
#include "screen/terminal_key_map.h"

namespace {
// Signals that end the process; while the session is started each one gets the restore handler,
// and OldActions keeps the previous action at the same index.
constexpr int HandledSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr std::size_t HandledCount = sizeof HandledSignals / sizeof HandledSignals[0];

// A signal handler can reach only static data: this points at the running
// session's restore state while full-screen mode is on, and is null otherwise.
volatile std::sig_atomic_t RestoreArmed = 0;
// InstallSignalHandlers sets this before arming, and RemoveSignalHandlers disarms before clearing
// it; the handler also tests it for null.
TerminalSession::RestoreState* ActiveRestore = nullptr;

void RestoreTerminalAndReraise(int sig) {
    if (RestoreArmed && ActiveRestore != nullptr) {
        const TerminalSession::RestoreState& state = *ActiveRestore;
        // The handler uses only write and tcsetattr on a sequence built ahead of time by Start; a
        // failed write is ignored because nothing can be done here.
        ssize_t written = write(STDOUT_FILENO, state.Sequence, state.Length);
        (void)written;
        if (state.HaveSaved)
            tcsetattr(STDIN_FILENO, TCSANOW, &state.Saved);
    }
    // The handler was reset on entry; raising again ends the process by the signal.
    raise(sig);
}

void AppendCapability(TerminalSession::RestoreState& state, const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    // tigetstr gives null for a missing capability and (char*)-1 for a name that is not a string
    // capability; both add nothing.
    if (value == nullptr || value == reinterpret_cast<char*>(-1))
        return;
    // Padding marks ("$<5>") mean nothing to a terminal emulator; leave them out.
    for (const char* p = value; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            // A "$<" with no ">" after it is copied as ordinary text.
            const char* close = std::strchr(p, '>');
            if (close != nullptr) {
                p = close;
                continue;
            }
        }
        // One byte of Sequence is always left free; bytes beyond that are dropped, so the sequence
        // is cut short rather than overrun.
        if (state.Length + 1 < sizeof state.Sequence)
            state.Sequence[state.Length++] = *p;
    }
}

void AppendText(TerminalSession::RestoreState& state, const char* text) {
    for (; *text != '\0'; ++text)
        if (state.Length + 1 < sizeof state.Sequence)
            state.Sequence[state.Length++] = *text;
}

bool LocaleIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    // Only these two spellings count; any other codeset makes Render take the single-byte path.
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// TERM's value for a message: in quotes when it is short plain text (it
// comes from outside and must not reach the terminal as control codes).
std::string TerminalTypeName(const char* type) {
    std::string name = type;
    // For example, xterm-256color is shown as "xterm-256color". A value over 40 bytes, or one with
    // a space, quote or control byte, becomes the words "in TERM".
    bool plain = name.size() <= 40;
    for (char c : name)
        plain = plain && c > 0x20 && c < 0x7F && c != '"';
    return plain ? "\"" + name + "\"" : "in TERM";
}

// Mouse reports: presses and releases (1000), in the SGR form (1006) that
// has no limit on the column.
const char* const MouseOn = "\x1b[?1000h\x1b[?1006h";
const char* const MouseOff = "\x1b[?1006l\x1b[?1000l";

// The terminal's size before full-screen mode starts.
void TerminalSize(int& width, int& height) {
    winsize size{};
    // Output is asked first, then input; a zero column or row count counts as no answer.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        width = size.ws_col;
        height = size.ws_row;
        return;
    }
    if (ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        width = size.ws_col;
        height = size.ws_row;
        return;
    }
    width = 80;
    height = 25;
}
}  // namespace

TerminalSession::TerminalSession() = default;

TerminalSession::~TerminalSession() {
    End();
}

CellScreen& TerminalSession::Screen() {
    // The size is taken only once; later changes go through ResizeToTerminal.
    if (!Sized) {
        int width = 80, height = 25;
        TerminalSize(width, height);
        Cells.Resize(width, height);
        Sized = true;
    }
    return Cells;
}

void TerminalSession::Probe() {
    if (Probed)
        return;
    Probed = true;
    // Missing keeps the first reason found, and ProbeOk stays false on every early return.
    if (!StandardInputIsTerminal()) {
        Missing = "standard input is not a terminal";
        return;
    }
    if (!StandardOutputIsTerminal()) {
        Missing = "standard output is not a terminal";
        return;
    }
    const char* type = std::getenv("TERM");
    if (type == nullptr || type[0] == '\0') {
        Missing = "TERM is not set";
        return;
    }
    int error = 0;
    // The description is loaded only for the probe and freed once it has answered; newterm in
    // Start loads it again.
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
        Missing = "the terminal type " + TerminalTypeName(type) + " is not known here";
        return;
    }
    // A terminal that cannot move the cursor (TERM=dumb, say) cannot show
    // a full screen, whatever else it can do.
    const char* cursorAddress = tigetstr(const_cast<char*>("cup"));
    if (cursorAddress == nullptr || cursorAddress == reinterpret_cast<char*>(-1)) {
        Missing = "the terminal type " + TerminalTypeName(type) + " cannot move the cursor";
        del_curterm(cur_term);
        return;
    }
    ProbeOk = true;
    int colours = tigetnum(const_cast<char*>("colors"));
    const char* noColour = std::getenv("NO_COLOR");
    // tigetnum gives a negative value when "colors" is absent, which leaves Colours at 0, as does
    // any count below 8 or a non-empty NO_COLOR.
    Colours = (colours >= 8 && (noColour == nullptr || noColour[0] == '\0')) ? colours : 0;
    del_curterm(cur_term);
}

std::string TerminalSession::NoFullScreenReason() {
    Probe();
    return Missing;
}

bool TerminalSession::FullScreenAvailable() {
    Probe();
    return ProbeOk;
}

bool TerminalSession::ColourDisplay() {
    Probe();
    return Colours > 0;
}

bool TerminalSession::Start() {
    if (Started)
        return true;
    if (!FullScreenAvailable())
        return false;
    // A null Term means the first start; otherwise Suspend left the curses screen in place.
    if (Term == nullptr) {
        // Wide characters need the user's character set.
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        // Only a C or POSIX LC_CTYPE is replaced by the environment's; a locale already chosen is
        // kept.
        if (current == nullptr || std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0)
            std::setlocale(LC_CTYPE, "");
        Utf8 = LocaleIsUtf8();
        // The modes are saved before newterm changes them, so the signal handler can put the
        // terminal back as it was.
        Restore.HaveSaved = tcgetattr(STDIN_FILENO, &Restore.Saved) == 0;
        std::fflush(stdout);
        Term = newterm(nullptr, stdout, stdin);
        if (Term == nullptr) {
            // Clearing ProbeOk makes FullScreenAvailable report false from now on, so newterm is
            // not tried again.
            ProbeOk = false;
            return false;
        }
        set_term(Term);
        raw();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        keypad(stdscr, TRUE);
        // A lone Escape is reported after 50 ms with no further bytes.
        set_escdelay(50);
        // The keypad's grey keys under names the library makes up codes for.
        for (const char* const* sequence = KeypadSequences; *sequence != nullptr; ++sequence) {
            const int code = key_defined(*sequence);
            // A code of 0 or less means curses bound no key to this sequence. The third byte of
            // the sequence is passed as the final byte of an "O" sequence.
            if (code > 0)
                KeypadKeys[code] = PcKeyForEscapeSequence('O', "", (*sequence)[2]);
        }
        // Mouse reports are read here rather than by the library, which takes
        // a drag report for a press: the description's mouse key is removed,
        // so a report arrives as an escape sequence.
        char* mouseKey = tigetstr(const_cast<char*>("kmous"));
        MouseReports = mouseKey != nullptr && mouseKey != reinterpret_cast<char*>(-1);
        if (MouseReports)
            define_key(nullptr, KEY_MOUSE);
        if (Colours > 0 && has_colors()) {
            start_color();
            // When default colours are refused, PairFor maps colour -1 to white on black.
            DefaultColours = use_default_colors() == OK;
        } else {
            // With Colours at 0, Render uses no pairs and ColourDisplay reports false.
            Colours = 0;
        }
        Restore.Length = 0;
        // Built once here and written as is by the handler: attributes off, cursor shown, keypad
        // mode off, mouse reports off, then the alternate screen left.
        AppendCapability(Restore, "sgr0");
        AppendCapability(Restore, "cnorm");
        AppendCapability(Restore, "rmkx");
        if (MouseReports)
            AppendText(Restore, "\x1b[?1000l\x1b[?1002l\x1b[?1006l");
        AppendCapability(Restore, "rmcup");
    } else {
        // Back from Suspend: the next refresh returns to full-screen mode.
        clearok(curscr, TRUE);
    }
    Started = true;
    // Handlers are installed only while started; Suspend removes them again.
    InstallSignalHandlers();
    SwitchMouse(true);
    Screen();
    // If curses sees a different size than Cells, Cells is resized and Key::ScreenResized is
    // queued so the caller redraws.
    if (COLS != Cells.Width() || LINES != Cells.Height())
        ResizeToTerminal();
    return true;
}

void TerminalSession::ResizeToTerminal() {
    Cells.Resize(COLS, LINES);
    Pending.push_back(Key::ScreenResized);
}

void TerminalSession::SwitchMouse(bool on) {
    if (!MouseReports)
        return;
    std::fputs(on ? MouseOn : MouseOff, stdout);
    std::fflush(stdout);
}

void TerminalSession::Leave() {
    // Cleared before it is left: a terminal without an alternate screen would
    // otherwise keep the full screen's picture above what follows.
    erase();
    // The erased screen must reach the terminal before endwin restores its modes.
    refresh();
    SwitchMouse(false);
    endwin();
}

void TerminalSession::End() {
    if (Term == nullptr)
        return;
    if (Started)
        Leave();
    Started = false;
    RemoveSignalHandlers();
    // Frees the curses screen; after this only a new newterm can start a session.
    delscreen(Term);
    Term = nullptr;
}

void TerminalSession::Suspend() {
    if (!Started)
        return;
    Leave();
    Started = false;
    RemoveSignalHandlers();
}

void TerminalSession::InstallSignalHandlers() {
    if (HandlersInstalled)
        return;
    ActiveRestore = &Restore;
    RestoreArmed = 1;
    struct sigaction action {};
    action.sa_handler = RestoreTerminalAndReraise;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (std::size_t i = 0; i < HandledCount; ++i)
        sigaction(HandledSignals[i], &action, &OldActions[i]);
    HandlersInstalled = true;
}

void TerminalSession::RemoveSignalHandlers() {
    if (!HandlersInstalled)
        return;
    for (std::size_t i = 0; i < HandledCount; ++i)
        sigaction(HandledSignals[i], &OldActions[i], nullptr);
    RestoreArmed = 0;
    ActiveRestore = nullptr;
    HandlersInstalled = false;
}

// Pairs are made on demand and cached by colour combination, numbered 1, 2, 3 in order of first
// use; 0 is the default pair.
short TerminalSession::PairFor(short foreground, short background) {
    if (!DefaultColours) {
        if (foreground < 0)
            foreground = COLOR_WHITE;
        if (background < 0)
            background = COLOR_BLACK;
    }
    if (foreground < 0 && background < 0)
        return 0;
    // A colour the terminal lacks keeps its low three bits; for example, 12 on an 8-colour
    // terminal becomes 4.
    if (foreground >= COLORS)
        foreground = static_cast<short>(foreground & 7);
    if (background >= COLORS)
        background = static_cast<short>(background & 7);
    // Each colour is raised by 1 so that -1 becomes 0; for example, foreground 2 on background -1
    // gives 3*512 + 0 = 1536.
    int key = (foreground + 1) * 512 + (background + 1);
    auto found = Pairs.find(key);
    if (found != Pairs.end())
        return found->second;
    short pair = static_cast<short>(Pairs.size() + 1);
    // When curses has no pair left, 0 is returned and nothing is cached, so the next call tries
    // again.
    if (pair >= COLOR_PAIRS || init_pair(pair, foreground, background) != OK)
        return 0;
    Pairs.emplace(key, pair);
    return pair;
}

void TerminalSession::Render() {
    // Cells is 1-based and curses 0-based; only the area that both sizes share is drawn.
    for (int row = 1; row <= Cells.Height() && row <= LINES; ++row) {
        for (int column = 1; column <= Cells.Width() && column <= COLS; ++column) {
            const Cell& cell = Cells.At(row, column);
            // Continuation cells are not drawn; the wide character in the cell before fills that
            // column.
            if (cell.Continuation)
                continue;
            TerminalLook look = LookForAttribute(cell.Attr, Colours);
            attr_t attrs = A_NORMAL;
            if (look.Bold)
                attrs |= A_BOLD;
            if (look.Reverse)
                attrs |= A_REVERSE;
            if (look.Underline)
                attrs |= A_UNDERLINE;
            if (look.Invisible)
                attrs |= A_INVIS;
            short pair = Colours > 0 ? PairFor(look.Foreground, look.Background) : 0;
            char32_t c = cell.Char;
            if (Utf8) {
                // Control characters and characters for which wcwidth reports no width are drawn
                // as "?".
                if (c < 0x20 || (c >= 0x7F && c < 0xA0) || wcwidth(static_cast<wchar_t>(c)) < 0)
                    c = U'?';
                // The character and the combining marks on it, as one cell.
                wchar_t text[Cell::MaxMarks + 2] = {static_cast<wchar_t>(c)};
                std::size_t length = 1;
                for (char32_t mark : cell.Marks)
                    if (mark != 0 && wcwidth(static_cast<wchar_t>(mark)) == 0)
                        text[length++] = static_cast<wchar_t>(mark);
                text[length] = L'\0';
                cchar_t wide{};
                setcchar(&wide, text, attrs, pair, nullptr);
                mvadd_wch(row - 1, column - 1, &wide);
            } else {
                chtype ch;
                char letter = LineDrawingLetter(c);
                if (c >= 0x20 && c < 0x7F)
                    ch = static_cast<chtype>(c);
                else if (letter != 0)
                    ch = NCURSES_ACS(letter);
                else
                    ch = static_cast<chtype>(static_cast<unsigned char>(AsciiStandIn(c)));
                mvaddch(row - 1, column - 1, ch | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
            }
        }
    }
    if (Cells.CursorVisible()) {
        curs_set(1);
        // The cursor position is converted from Cells' 1-based coordinates.
        move(Cells.CursorRow() - 1, Cells.CursorColumn() - 1);
    } else {
        curs_set(0);
    }
    refresh();
}

void TerminalSession::Show() {
    if (!Start())
        return;
    Render();
}

void TerminalSession::Bell() {
    if (Started) {
        beep();
        return;
    }
    // With no session started, the bell goes straight to standard output.
    std::fputs("\a", stdout);
    std::fflush(stdout);
}

void TerminalSession::Delay(int milliseconds) {
    // Output is flushed so that it shows before the pause rather than after.
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint16_t TerminalSession::NextKey(bool wait) {
    if (!Pending.empty()) {
        std::uint16_t key = Pending.front();
        Pending.pop_front();
        return key;
    }
    if (!Started)
        return wait ? Key::Escape : 0;  // nothing to read from: let the caller leave
    nodelay(stdscr, wait ? FALSE : TRUE);
    int failures = 0;
    for (;;) {
        wint_t input = 0;
        int result = get_wch(&input);
        if (result == ERR) {
            // No key ready, or standard input is gone: do not spin.
            if (!wait || ++failures > 100)
                return wait ? Key::Escape : 0;
            continue;
        }
        if (result == KEY_CODE_YES) {
            if (input == KEY_RESIZE) {
                ResizeToTerminal();
                // The key that ResizeToTerminal queued is dropped because it is returned here, so
                // the resize is reported only once.
                Pending.pop_back();
                return Key::ScreenResized;
            }
            const auto keypadKey = KeypadKeys.find(static_cast<int>(input));
            if (keypadKey != KeypadKeys.end())
                return keypadKey->second;
            std::uint16_t key = PcKeyForFunctionKey(static_cast<int>(input));
            if (key != 0)
                return key;
            // An unmapped function key is skipped and the next key is read.
            continue;
        }
        std::uint16_t key = PcKeyForCharacter(static_cast<std::uint32_t>(input));
        if (key == Key::Escape) {
            key = EscapeOrSequence();
            // EscapeOrSequence turned on nodelay, so the caller's mode is put back.
            nodelay(stdscr, wait ? FALSE : TRUE);
        }
        // A code of 0, from an unmapped character or a dropped sequence, means another read.
        if (key != 0)
            return key;
    }
}

std::uint16_t TerminalSession::EscapeOrSequence() {
    // The library has already waited for the rest of any sequence it knows;
    // the bytes of one it does not know are waiting now.
    nodelay(stdscr, TRUE);
    wint_t introducer = 0;
    int result = get_wch(&introducer);
    if (result == ERR)
        return Key::Escape;
    // Any byte other than "[" or "O" is put back and Escape is reported alone; for example, ESC x
    // gives Escape, then x.
    if (result != OK || (introducer != L'[' && introducer != L'O')) {
        if (result == KEY_CODE_YES)
            ungetch(static_cast<int>(introducer));
        else
            unget_wch(static_cast<wchar_t>(introducer));
        return Key::Escape;
    }
    // Holds up to 15 parameter bytes and a terminator.
    char parameters[16] = {};
    std::size_t length = 0;
    bool tooLong = false;  // longer than any sequence read here: dropped at its end
    for (;;) {
        wint_t c = 0;
        if (get_wch(&c) != OK)
            return 0;  // cut short: dropped
        // A byte from 0x40 to 0x7E ends the sequence; every byte before it is a parameter.
        if (c >= 0x40 && c <= 0x7E) {
            const char final = static_cast<char>(c);
            if (tooLong)
                return 0;
            // "ESC [ M" with no parameters starts an X10 report, whose three bytes follow.
            if (introducer == L'[' && final == 'M' && length == 0)
                return X10MouseReport();
            // An SGR report such as ESC[<0;12;5M is a press of button 0 at column 12, row 5; a
            // final "m" marks a release.
            if (introducer == L'[' && (final == 'M' || final == 'm') && parameters[0] == '<') {
                int button = 0, column = 0, row = 0;
                if (!ParseSgrMouseReport(parameters, button, column, row))
                    return 0;
                return MouseKey(PcKeyForMouseReport(button, final == 'm'), row, column);
            }
            return PcKeyForEscapeSequence(static_cast<char>(introducer), parameters, final);
        }
        if (length + 1 < sizeof parameters)
            parameters[length++] = static_cast<char>(c);
        else
            tooLong = true;
    }
}

std::uint16_t TerminalSession::X10MouseReport() {
    // Three bytes, each 32 more than the button code, column and row.
    int values[3] = {0, 0, 0};
    for (int& value : values) {
        wint_t c = 0;
        if (get_wch(&c) != OK || c < 0x20 || c > 0xFF)
            return 0;
        // For example, the bytes "!", "+" and "%" give 1, 11 and 5: button 1, column 11, row 5.
        value = static_cast<int>(c) - 32;
    }
    return MouseKey(PcKeyForMouseReport(values[0], false), values[2], values[1]);
}

std::uint16_t TerminalSession::MouseKey(std::uint16_t key, int row, int column) {
    if (key == 0 || row < 1 || column < 1)
        return 0;
    // Mouse records the position only for a mapped report within row 1 and column 1 onward.
    Mouse = MousePoint{row, column};
    return key;
}

std::uint16_t TerminalSession::ReadKey() {
    // Show starts the session if needed and draws Cells, so the latest screen is visible while
    // waiting.
    Show();
    return NextKey(true);
}

bool TerminalSession::KeyAvailable() {
    if (!Pending.empty())
        return true;
    if (!Started)
        return false;
    std::uint16_t key = NextKey(false);
    if (key == 0)
        return false;
    // The peeked key is queued, so the next NextKey returns it before reading anything else.
    Pending.push_back(key);
    return true;
}
