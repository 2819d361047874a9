#pragma once
#include <string>

// The program's text output on the normal screen: standard output.
class TextOutput {
public:
    virtual ~TextOutput() = default;
    virtual void Write(const std::string& bytes) = 0;
    // Standard output is a terminal: colour escapes and clearing make sense.
    virtual bool IsTerminal() = 0;
    // The character set of the user's locale is UTF-8.
    virtual bool Utf8() = 0;
    // Clears the normal screen (only on a terminal).
    virtual void ClearScreen() = 0;
};

class StandardTextOutput : public TextOutput {
public:
    void Write(const std::string& bytes) override;
    bool IsTerminal() override;
    bool Utf8() override;
    void ClearScreen() override;
};

// Standard error, for the lines that say why a run failed: plain text, never
// cleared.
class StandardErrorOutput : public TextOutput {
public:
    void Write(const std::string& bytes) override;
    bool IsTerminal() override { return false; }
    bool Utf8() override { return StandardTextOutput().Utf8(); }
    void ClearScreen() override {}
};

// Collects the output for tests.
class CapturedTextOutput : public TextOutput {
public:
    void Write(const std::string& bytes) override { Text += bytes; }
    bool IsTerminal() override { return Terminal; }
    bool Utf8() override { return Unicode; }
    void ClearScreen() override { ++Clears; }

    std::string Text;
    bool Terminal = false;
    bool Unicode = true;
    int Clears = 0;
};
