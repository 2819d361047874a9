#pragma once
#include <zip.h>
#include <string>
#include <unordered_map>
#include <vector>

// One member of an open archive, as the jobs choose it.
struct IndexedMember {
    zip_uint64_t Index = 0;
    std::string Name;                 // the stored name, its bytes as they are
    bool BackslashSeparates = false;  // made on a host whose names separate with backslashes
    unsigned ExecuteBits = 0;         // of a regular file made on Unix: its mode's 0111 bits
};

// The members of an archive in archive order, and by case-folded name: the
// one indexing that pkzip's add and delete and pkunzip's extract share.
class MemberIndex {
public:
    explicit MemberIndex(zip_t* zip);
    // Members read without the zip library (Index their place in the
    // central directory). Only with byName are their names folded and
    // indexed, for Named and Folded.
    MemberIndex(std::vector<IndexedMember> members, bool byName);

    const std::vector<IndexedMember>& All() const { return Members; }
    // The name of All()[position] case-folded, for comparing case-blind.
    const std::string& Folded(std::size_t position) const { return FoldedNames[position]; }
    // The positions in All() of the members whose folded name is folded
    // (several in an archive that holds one name in two cases); empty when none.
    const std::vector<std::size_t>& Named(const std::string& folded) const;

private:
    std::vector<IndexedMember> Members;
    // Kept apart: a run that folds no names keeps no room for them.
    std::vector<std::string> FoldedNames;
    std::unordered_map<std::string, std::vector<std::size_t>> ByFoldedName;
};
