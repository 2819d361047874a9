/*
 * Writes the program's text to standard output and standard error through stdio, flushing after
 * each write so output shows up in the order it was written. StandardErrorOutput hands its text to
 * StandardTextOutput::WriteError, so both classes share one ordering rule.
 */
#include "platform/terminal_text_output.h"

#include <langinfo.h>
#include <locale.h>
#include <clocale>
#include <cstdio>
#include <cstring>
#include "platform/terminal_console.h"

void StandardTextOutput::Write(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

void StandardErrorOutput::Write(const std::string& bytes) {
    WriteError(bytes);
}

void StandardErrorOutput::WriteError(const std::string& bytes) {
    StandardTextOutput().WriteError(bytes);
}

void StandardTextOutput::WriteError(const std::string& bytes) {
    // Standard output is flushed first so that text written to it earlier appears before this
    // error text when both streams reach the same terminal.
    std::fflush(stdout);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

bool StandardTextOutput::IsTerminal() {
    return StandardOutputIsTerminal();
}

bool StandardTextOutput::Utf8() {
    // The user's locale, whether or not the program has set it yet.
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    // newlocale fails when the environment names a locale the system does not have; that counts as
    // not UTF-8.
    if (user == static_cast<locale_t>(nullptr))
        return false;
    const char* codeset = nl_langinfo_l(CODESET, user);
    bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    freelocale(user);
    return utf8;
}
