/*
 * Reorders the marked rows of a file list to match an existing zip archive. It reads the archive's
 * central directory once into a map from lower-cased member name to that name's first position.
 * Each marked entry gets that position, or a count-down number if the archive lacks it, and the
 * list is then sorted by that order.
 */
#include "builder/archive_order.h"

#include <cstdint>
#include <unordered_map>
#include "services/archive_directory.h"
#include "services/program_exit.h"
#include "services/text_chars.h"

void ApplyArchiveOrder(FileList& list, const std::string& archiveName) {
    // New files count down from the top, so they sort after the archive's.
    std::uint16_t next = 65535;
    // Example: marked a, b and c get 65535, 65534 and 65533. If the archive holds b and then a,
    // those two become 1 and 2, and the sort gives b, a, c.
    for (std::size_t row = 1; row <= list.Count(); ++row) {
        FileEntry& entry = list.GetRow(row);
        if (entry.Marked)
            entry.Order = next--;
    }

    const ArchiveReaderOptions options = BuilderReaderOptions();
    std::unordered_map<std::string, std::uint16_t> firstPlace;
    try {
        CentralDirectory archive;
        const std::uint16_t count = FindCentralDirectory(archive, archiveName, options);
        firstPlace.reserve(count);
        for (std::uint32_t place = 1; place <= count; ++place) {
            CentralEntry member = ReadCentralFields(archive, options);
            LowerInPlace(member.Name);
            // emplace leaves an existing key alone, so a name stored twice keeps its first place.
            firstPlace.emplace(std::move(member.Name), static_cast<std::uint16_t>(place));
        }
        EndProgramOnFailure(archive.File.Close());
    } catch (ProgramExit& exit) {
        // The reader does not know the archive's name; its failures name it here.
        if (exit.Path.empty()) {
            // Only an exit without a path is given the archive's name. One that already names a
            // path passes through unchanged, and either way the exit is rethrown.
            exit.What = "Cannot read the archive";
            exit.Path = archiveName;
        }
        throw;
    }

    std::string key;
    for (std::size_t row = 1; row <= list.Count(); ++row) {
        FileEntry& entry = list.GetRow(row);
        if (!entry.Marked)
            continue;
        key.assign(list.Key(entry));
        const auto found = firstPlace.find(key);
        if (found != firstPlace.end())
            entry.Order = found->second;
    }
    list.SortFileList(SortOrderValue::ArchiveOrder);
}
