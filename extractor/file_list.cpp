/*
 * Keeps the pick rows with a set of their listing lines for duplicate checks, and long-description
 * entries in a vector plus a case-folded index of positions into it.
 */
#include "extractor/file_list.h"

#include "platform/paths.h"
#include "services/name_pattern.h"
#include "services/text_chars.h"

void FileList::Add(FileEntry entry, const std::string& line) {
    Rows.push_back(std::move(entry));
    Lines.insert(line);
}

void LongDescriptionTable::Enter(const std::string& name, std::uint32_t stamp) {
    // try_emplace leaves an existing key alone, so a repeated name keeps the first entry's
    // position and Ordered gets no second entry.
    const auto [place, added] = Index.try_emplace(FoldAscii(name), Ordered.size());
    if (added)
        Ordered.push_back(Entry{name, stamp});
}

bool LongDescriptionTable::Holds(const std::string& name) const {
    return Index.contains(FoldAscii(name));
}

void LongDescriptionTable::Clear() {
    Ordered.clear();
    Index.clear();
}

bool IsLongDescriptionName(const std::string& storedName) {
    return MatchFileName(LastComponent(storedName), "vexo_???.???");
}

bool IsPlainFileName(const std::string& storedName) {
    // The three-character string keeps the NUL byte; a plain literal would stop before it.
    return !storedName.empty() && storedName != "." && storedName != ".." &&
           storedName.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}
