#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// One member of the archive as the pick list shows it.
struct FileEntry {
    std::string RowText;  // a blank, then the listing line, cut to 120 characters
    std::string Name;     // the member's name as stored, directory included
    std::string Comment;  // the member's comment as stored
    std::uint64_t Size = 0;
    bool Marked = false;
};

// The members listed, in the order of the central directory.
class FileList {
public:
    // The 16-bit entry count of the zip directory bounds it.
    static constexpr std::size_t MaxRows = 65535;

    std::vector<FileEntry> Rows;

    // A row made so far holds exactly this listing line (case matters).
    [[nodiscard]] bool AlreadyListed(const std::string& line) const { return Lines.contains(line); }
    // Adds a row for line and remembers the line.
    void Add(FileEntry entry, const std::string& line);
    // Forgets the lines (after the rows have been changed).
    void ForgetLines() { Lines.clear(); }

private:
    std::unordered_set<std::string> Lines;
};

// The long-description members of the archive: name to stamp (DOS date in
// the high 16 bits, time in the low), names compared case-blind, in the
// order they were entered.
class LongDescriptionTable {
public:
    struct Entry {
        std::string Name;
        std::uint32_t Stamp = 0;
    };

    // Enters name unless the table holds it already (the first entry stands).
    void Enter(const std::string& name, std::uint32_t stamp);
    [[nodiscard]] bool Holds(const std::string& name) const;
    [[nodiscard]] const std::vector<Entry>& Entries() const { return Ordered; }
    void Clear();

private:
    std::vector<Entry> Ordered;
    std::unordered_map<std::string, std::size_t> Index;  // case-folded name
};

// A long-description member is opened and erased in the target directory
// under its stored name: one that holds a directory (or is "." or "..")
// would reach outside it, and is ignored.
[[nodiscard]] bool IsPlainFileName(const std::string& storedName);

// The name the builder gives its long-description member: "vexo_???.???",
// case-blind, on the last component of the stored name.
[[nodiscard]] bool IsLongDescriptionName(const std::string& storedName);
