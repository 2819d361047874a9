#include "services/description_file.h"

#include <algorithm>
#include <vector>

#include "platform/dos_error.h"
#include "platform/file_system.h"
#include "services/program_exit.h"
#include "services/text_chars.h"

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char CtrlZ = 26;
constexpr char Quote = '"';
constexpr std::size_t MaxReadLength = MaxLineLength - 1;
constexpr std::size_t MaxFieldChars = 255;
constexpr std::size_t WriteChunk = 255;
constexpr std::size_t LongDescriptionChars = 60;

bool IsLineEnd(char c) {
    return c == CarriageReturn || c == LineFeed || c == CtrlZ;
}

// At most limit bytes of text, cut back so that no character is split.
std::string CutBytes(const std::string& text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t next = pos + CharBytes(text, pos);
        if (next > limit)
            break;
        pos = next;
    }
    return text.substr(0, pos);
}

void LineDeleteAt(DescriptionLine& line, std::size_t offset, std::size_t count) {
    if (offset < line.size())
        line.erase(offset, count);
}

void LineInsertAt(DescriptionLine& line, const std::string& text, std::size_t offset) {
    line.insert(std::min(offset, line.size()), text);
    line = CutBytes(line, MaxLineLength);
}

void LineAppend(DescriptionLine& line, const std::string& text) {
    line = CutBytes(line + text, MaxLineLength);
}

// Where a line's name stands. A quoted name lies between the quotes; the
// token is the name with its quotes.
struct NameToken {
    bool Valid = false;
    std::size_t Start = 0, Length = 0;  // the name itself
    std::size_t End = 0;                // first byte after the token (after the closing quote)
};

// The quote that closes a quoted name: see FindField.
std::size_t ClosingQuote(const std::string& text, const KnownName& known) {
    const std::size_t mark = text.find(FieldMark);
    const std::size_t limit = mark == std::string::npos ? text.size() : mark;
    std::size_t firstClosing = std::string::npos;
    for (std::size_t q = text.find(Quote, 1); q < limit; q = text.find(Quote, q + 1)) {
        const bool closes = q + 1 == text.size() || text[q + 1] == ' ' || text[q + 1] == FieldMark;
        if (!closes)
            continue;
        if (!known || known(text.substr(1, q - 1)))
            return q;
        if (firstClosing == std::string::npos)
            firstClosing = q;
    }
    return firstClosing != std::string::npos ? firstClosing : text.find(Quote, 1);
}

NameToken FindName(const std::string& text, const KnownName& known) {
    NameToken token;
    if (!text.empty() && text[0] == Quote) {
        const std::size_t close = ClosingQuote(text, known);
        const std::size_t mark = text.find(FieldMark);
        if (close == std::string::npos || (mark != std::string::npos && mark < close))
            return token;
        token.Start = 1;
        token.Length = close - 1;
        token.End = close + 1;
    } else {
        const std::size_t length = std::min({text.find(' '), text.find(FieldMark), text.size()});
        token.Length = length;
        token.End = length;
    }
    token.Valid = token.Length >= 1 && token.Length <= MaxNameLength;
    return token;
}

// The offset where the separating blank is searched: after a quoted name,
// so that the blanks inside the quotes do not count.
std::size_t DescriptionSearchStart(const std::string& text, const KnownName& known) {
    const NameToken name = FindName(text, known);
    return (!text.empty() && text[0] == Quote && name.Valid) ? name.End : 0;
}

}  // namespace

bool OpenDescriptionFile(const std::string& name, DescriptionFile& file) {
    CloseDescriptionFile(file);
    file.Opened = OpenTextForReading(file.Reader, name) == DosCode::Success;
    return file.Opened;
}

void CloseDescriptionFile(DescriptionFile& file) {
    if (!file.Opened)
        return;
    file.Reader.Close();
    file.Opened = false;
}

void ReadDescriptionLine(TextReader& file, DescriptionLine& line) {
    line.clear();
    // A few bytes past the limit are kept so that the cut can step back to a
    // character boundary; the rest of an overlong line is skipped.
    const std::size_t keep = MaxReadLength + 4;
    bool ended = false;  // a zero byte ends the text of the line
    for (;;) {
        char c = 0;
        EndProgramOnFailure(file.ReadChar(c), "Cannot read", file.Path());
        if (IsLineEnd(c))
            break;
        if (ended)
            continue;
        if (c == '\0') {
            ended = true;
            continue;
        }
        if (line.size() < keep)
            line += c;
    }
    if (line.size() > MaxReadLength)
        line = CutBytes(line, MaxReadLength);

    // A second line-end character right after the first belongs to the same line end.
    const std::int64_t position = file.LinePosition();
    char next = 0;
    EndProgramOnFailure(file.ReadChar(next), "Cannot read", file.Path());
    // The step back stays inside the buffered window; should it fail, the
    // next line would lose its first byte.
    if (!IsLineEnd(next) && !file.SeekLine(position))
        EndProgram(DosCode::ReadError);
}

bool WriteDescriptionLine(TextWriter& file, const DescriptionLine& line) {
    for (std::size_t pos = 0; pos < line.size(); pos += WriteChunk) {
        if (file.Write(line.substr(pos, WriteChunk)) != DosCode::Success)
            return false;
    }
    return true;
}

int OpenTextForReading(TextReader& file, const std::string& name) {
    return file.Open(name);
}

int CreateTextForWriting(TextWriter& file, const std::string& name) {
    return file.Create(name);
}

bool FindField(const DescriptionLine& line,
               char code,
               std::size_t& start,
               std::size_t& length,
               const KnownName& known) {
    const std::string& text = line;
    if (code == NameField) {
        const NameToken name = FindName(text, known);
        if (!name.Valid)
            return false;
        start = name.Start;
        length = name.Length;
        return true;
    }
    std::size_t fieldStart;
    if (code == DescriptionField) {
        const std::size_t space = text.find(' ', DescriptionSearchStart(text, known));
        if (space == std::string::npos)
            return false;
        const std::size_t mark = text.find(FieldMark);
        if (mark != std::string::npos && mark <= space)
            return false;
        fieldStart = space + 1;
    } else {
        const std::size_t at = text.find(std::string{FieldMark, code});
        if (at == std::string::npos)
            return false;
        fieldStart = at + 2;
    }
    const std::size_t nextMark = text.find(FieldMark, fieldStart);
    start = fieldStart;
    length = (nextMark == std::string::npos ? text.size() : nextMark) - fieldStart;
    return true;
}

std::string GetField(const DescriptionLine& line, char code, const KnownName& known) {
    std::size_t start = 0, length = 0;
    if (!FindField(line, code, start, length, known))
        return {};
    return CutChars(line.substr(start, length), MaxFieldChars);
}

void SetField(DescriptionLine& line, char code, const std::string& text, const KnownName& known) {
    std::size_t start = 0, length = 0;
    const bool found = FindField(line, code, start, length, known);
    if (code == NameField) {
        // The whole token is replaced, so that quotes come and go with the blank.
        const NameToken name = FindName(line, known);
        if (found)
            LineDeleteAt(line, 0, name.End);
        LineInsertAt(line, NameForLine(text), 0);
        return;
    }
    if (found) {
        LineDeleteAt(line, start, length);
        LineInsertAt(line, text, start);
    } else if (code == DescriptionField) {
        const NameToken name = FindName(line, known);
        LineInsertAt(line, " " + text, name.Valid ? name.End : 0);
    } else {
        LineAppend(line, std::string{FieldMark, code});
        LineAppend(line, text);
    }
}

bool IsLongLine(const DescriptionLine& line, const KnownName& known) {
    if (line.find(FieldMark) != std::string::npos)
        return true;
    return CharCount(GetField(line, DescriptionField, known)) >= LongDescriptionChars;
}

std::string NameForLine(const std::string& name) {
    if (name.find(' ') == std::string::npos)
        return name;
    return Quote + name + Quote;
}

std::string DescriptionFilePath(const std::string& dir) {
    // Only a name that could be the description file needs its status read.
    DirectoryListing listing;
    std::vector<std::string> names;
    std::vector<std::string> regular;
    if (listing.Open(dir) == DosCode::Success && listing.ReadNames(names) == DosCode::Success) {
        for (const std::string& name : names) {
            DirectoryEntry entry;
            int code = 0;
            if (FoldAscii(name) == "descript.ion" &&
                listing.StatusOf(name, entry, code) == DirectoryListing::Kind::Regular)
                regular.push_back(name);
        }
    }
    return dir + DescriptionFileNameIn(regular);
}

std::string DescriptionFileNameIn(const std::vector<std::string>& names) {
    std::vector<std::string> matches;
    for (const std::string& name : names) {
        if (FoldAscii(name) == "descript.ion")
            matches.push_back(name);
    }
    if (matches.empty())
        return "DESCRIPT.ION";
    // Several spellings side by side: the usual ones first, then a fixed order.
    std::sort(matches.begin(), matches.end());
    for (const char* preferred : {"DESCRIPT.ION", "descript.ion"}) {
        if (std::find(matches.begin(), matches.end(), preferred) != matches.end())
            return preferred;
    }
    return matches.front();
}
