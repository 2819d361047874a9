/*
 * Builds the MemberIndex either from an open libzip archive or from a list of members read by
 * other means. Each member's name is folded with FoldMemberName, and its position in Members is
 * added to the list kept for that folded name. That lets Named return every member whose name
 * differs only in case.
 */
#include "archivers/member_index.h"

#include "archivers/member_names.h"
#include "archivers/member_path.h"

MemberIndex::MemberIndex(zip_t* zip) {
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
        // A member whose name libzip cannot give is skipped, so positions in All() can differ from
        // libzip indexes; Index keeps the libzip index.
        if (name == nullptr)
            continue;
        zip_uint8_t host = ZIP_OPSYS_UNIX;
        zip_uint32_t attributes = 0;
        // When the attributes cannot be read, the member is treated as a Unix one with attributes
        // 0. Its type is then 0 and its ExecuteBits stay 0.
        if (zip_file_get_external_attributes(zip, index, 0, &host, &attributes) != 0)
            host = ZIP_OPSYS_UNIX;
        IndexedMember member{index, name, BackslashSeparates(host), 0};
        const unsigned mode = attributes >> 16;
        const unsigned type = mode & 0170000u;
        // Example: attributes 0x81ED0000 give mode 0100755, whose type 0100000 marks a regular
        // file, so ExecuteBits is 0111. A type of 0, meaning no file type bits at all, is also
        // accepted.
        if (host == ZIP_OPSYS_UNIX && (type == 0100000u || type == 0))
            member.ExecuteBits = mode & 0111u;
        FoldedNames.push_back(FoldMemberName(member.Name));
        // The position is taken before push_back, so Members.size() is the position the new member
        // is about to have.
        ByFoldedName[FoldedNames.back()].push_back(Members.size());
        Members.push_back(std::move(member));
    }
}

MemberIndex::MemberIndex(std::vector<IndexedMember> members, bool byName) : Members(std::move(members)) {
    if (!byName)
        return;
    FoldedNames.reserve(Members.size());
    for (std::size_t k = 0; k < Members.size(); ++k) {
        FoldedNames.push_back(FoldMemberName(Members[k].Name));
        ByFoldedName[FoldedNames.back()].push_back(k);
    }
}

const std::vector<std::size_t>& MemberIndex::Named(const std::string& folded) const {
    // Static, so the empty result returned by reference stays valid after the call.
    static const std::vector<std::size_t> none;
    const auto at = ByFoldedName.find(folded);
    return at == ByFoldedName.end() ? none : at->second;
}
