#pragma once
#include <string>

// The program's text output on the normal screen: standard output.
class TextOutput {
public:
    virtual ~TextOutput() = default;
    virtual void Write(const std::string& bytes) = 0;
    // To standard error: what is said where there is no terminal to say it on.
    virtual void WriteError(const std::string& bytes) = 0;
    // Standard output is a terminal: colour escapes make sense.
    virtual bool IsTerminal() = 0;
    // The character set of the user's locale is UTF-8.
    virtual bool Utf8() = 0;
};

class StandardTextOutput : public TextOutput {
public:
    void Write(const std::string& bytes) override;
    void WriteError(const std::string& bytes) override;
    bool IsTerminal() override;
    bool Utf8() override;
};

// Standard error, for the lines that say why a run failed: plain text.
class StandardErrorOutput : public TextOutput {
public:
    void Write(const std::string& bytes) override;
    void WriteError(const std::string& bytes) override;
    bool IsTerminal() override { return false; }
    bool Utf8() override { return StandardTextOutput().Utf8(); }
};

// Collects the output for tests.
class CapturedTextOutput : public TextOutput {
public:
    void Write(const std::string& bytes) override { Text += bytes; }
    void WriteError(const std::string& bytes) override { ErrorText += bytes; }
    bool IsTerminal() override { return Terminal; }
    bool Utf8() override { return Unicode; }

    std::string Text;
    std::string ErrorText;
    bool Terminal = false;
    bool Unicode = true;
};
