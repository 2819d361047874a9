/*
 * Reads the archive's end records and central directory straight from the file, without libzip.
 * For each member it finds the span from its local header to the end of its compressed data, then
 * marks the members whose spans overlap one another or reach the central directory. LayoutReader
 * fills a MemberLayout: Readable is set only when every step succeeds, and otherwise Problem says
 * why. RefuseOverlappingMembers ends the job with BadArchive when the layout cannot be read or any
 * member overlaps.
 */
#include "archivers/member_layout.h"

#include <algorithm>
#include <numeric>

#include "archivers/exit_codes.h"
#include "archivers/job_failure.h"
#include "archivers/zip_records.h"
#include "platform/archive_files.h"

namespace {

using namespace ZipRecords;

// Decodes size bytes as a little-endian number. For example, the bytes 0x34 0x12 with size 2 give
// 0x1234. The caller must make sure that at + size lies within bytes.
std::uint64_t Little(const std::string& bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// A half-open byte range in the file, Begin included and End excluded.
struct Span {
    std::uint64_t Begin = 0;
    std::uint64_t End = 0;
};

class LayoutReader {
public:
    explicit LayoutReader(MemberLayout& layout) : Layout(layout) {}

    // Each step depends on the one before: open, size, end records, central directory, overlaps.
    // The first failure returns false with Problem set and Readable left false.
    bool Read(const std::string& path) {
        if (int result = File.Open(path); result != 0)
            return Fail("cannot open: " + SystemErrorText(result));
        if (int result = File.Size(FileSize); result != 0)
            return Fail("cannot read: " + SystemErrorText(result));
        if (!ReadEndRecords())
            return false;
        std::vector<Span> members;
        if (!ReadCentralDirectory(members))
            return false;
        MarkOverlaps(members);
        Layout.Readable = true;
        return true;
    }

private:
    bool Fail(const std::string& problem) {
        Layout.Problem = problem;
        return false;
    }

    bool ReadAt(std::uint64_t offset, std::uint64_t count, std::string& bytes) {
        // The check is written as count > FileSize - offset so that offset + count cannot wrap
        // around.
        if (offset > FileSize || count > FileSize - offset)
            return false;
        return File.ReadAt(offset, static_cast<std::size_t>(count), bytes) == 0;
    }

    bool ReadEndRecords() {
        // Only the last LongestTail bytes of the file, or the whole file if it is smaller, are
        // searched for the end record.
        const std::uint64_t tailSize = std::min<std::uint64_t>(FileSize, LongestTail);
        std::string tail;
        if (tailSize < EndRecordSize || !ReadAt(FileSize - tailSize, tailSize, tail))
            return Fail("no end of central directory record");
        // at starts one past the last position where a whole end record fits. The post-decrement
        // makes that position the first one tested, and the loop stops after position 0. A
        // candidate counts only when its declared comment length also fits inside the tail.
        std::size_t at = tail.size() - EndRecordSize + 1;
        bool found = false;
        while (at-- > 0) {
            if (Little(tail, at, 4) == EndSignature && at + EndRecordSize + Little(tail, at + 20, 2) <= tail.size()) {
                found = true;
                break;
            }
        }
        if (!found)
            return Fail("no end of central directory record");
        // The position within the tail is turned into a file offset.
        const std::uint64_t endAt = FileSize - tailSize + at;
        // The end record gives the total entry count at offset 10, the directory size at 12 and
        // the directory offset at 16.
        Entries = Little(tail, at + 10, 2);
        DirectorySize = Little(tail, at + 12, 4);
        DirectoryOffset = Little(tail, at + 16, 4);
        DirectoryLimit = endAt;
        std::string locator;
        // A ZIP64 locator is the 20 bytes just before the end record, and its offset 8 gives where
        // the ZIP64 end record lies. That record's 64-bit entry count, size and offset, at 32, 40
        // and 48, replace the 32-bit ones. The limit moves to the ZIP64 record, since the
        // directory must end before it.
        if (endAt >= 20 && ReadAt(endAt - 20, 20, locator) && Little(locator, 0, 4) == Zip64LocatorSignature) {
            const std::uint64_t zip64At = Little(locator, 8, 8);
            std::string record;
            if (!ReadAt(zip64At, 56, record) || Little(record, 0, 4) != Zip64EndSignature)
                return Fail("damaged ZIP64 end record");
            Entries = Little(record, 32, 8);
            DirectorySize = Little(record, 40, 8);
            DirectoryOffset = Little(record, 48, 8);
            DirectoryLimit = zip64At;
        }
        // The directory must lie wholly before DirectoryLimit; the subtraction form avoids
        // overflow.
        if (DirectoryOffset > DirectoryLimit || DirectorySize > DirectoryLimit - DirectoryOffset)
            return Fail("the central directory lies outside the file");
        return true;
    }

    bool ReadCentralDirectory(std::vector<Span>& members) {
        std::string directory;
        if (!ReadAt(DirectoryOffset, DirectorySize, directory))
            return Fail("cannot read the central directory");
        std::size_t at = 0;
        for (std::uint64_t i = 0; i < Entries; ++i) {
            // Each entry has 46 fixed bytes followed by its name, extra field and comment. The
            // bounds are checked before any field is read.
            if (at + 46 > directory.size() || Little(directory, at, 4) != CentralSignature)
                return Fail("damaged central directory");
            // Central header fields: compressed size at 20, uncompressed size at 24, the name,
            // extra and comment lengths at 28, 30 and 32, and the local header offset at 42.
            std::uint64_t compressed = Little(directory, at + 20, 4);
            const std::uint64_t size = Little(directory, at + 24, 4);
            const std::size_t nameLength = Little(directory, at + 28, 2);
            const std::size_t extraLength = Little(directory, at + 30, 2);
            const std::size_t commentLength = Little(directory, at + 32, 2);
            std::uint64_t local = Little(directory, at + 42, 4);
            if (at + 46 + nameLength + extraLength + commentLength > directory.size())
                return Fail("damaged central directory");
            // A 32-bit field that is all ones means the real value is in the ZIP64 extra field.
            // size is passed only as a flag, so that its 8-byte slot is stepped over.
            if (compressed == Escape32 || size == Escape32 || local == Escape32)
                ReadZip64Fields(directory.substr(at + 46 + nameLength, extraLength), size == Escape32, compressed,
                                local);
            // Spans are stored in central directory order, so Overlapping[i] belongs to the i-th
            // entry.
            members.push_back(MemberSpan(local, compressed));
            at += 46 + nameLength + extraLength + commentLength;
        }
        return true;
    }

    // The ZIP64 extended information field holds, in this order, each of the
    // sizes and the offset whose 32-bit field is all ones.
    static void ReadZip64Fields(const std::string& extra,
                                bool sizeEscaped,
                                std::uint64_t& compressed,
                                std::uint64_t& local) {
        std::size_t at = 0;
        // Walks the extra field's blocks, each a 2-byte id and a 2-byte length followed by its
        // data. A block that runs past the end stops the walk.
        while (at + 4 <= extra.size()) {
            const std::uint64_t id = Little(extra, at, 2);
            const std::size_t length = Little(extra, at + 2, 2);
            if (at + 4 + length > extra.size())
                return;
            if (id == 0x0001) {
                std::size_t field = at + 4;
                const std::size_t end = field + length;
                auto next = [&](std::uint64_t& value) {
                    if (value == Escape32 && field + 8 <= end) {
                        value = Little(extra, field, 8);
                        field += 8;
                    }
                };
                // Example: size and offset escaped, compressed not. The size's 8 bytes are
                // skipped, next(compressed) reads nothing because compressed is not all ones, and
                // next(local) reads the following 8 bytes.
                if (sizeEscaped)
                    field += 8;
                next(compressed);
                next(local);
                return;
            }
            at += 4 + length;
        }
    }

    // From the local header to the end of the data. A member whose local
    // header cannot be read gets a span over the central directory, so that
    // it is refused.
    Span MemberSpan(std::uint64_t local, std::uint64_t compressed) {
        std::string header;
        if (!ReadAt(local, 30, header) || Little(header, 0, 4) != LocalSignature)
            return {DirectoryOffset, DirectoryOffset + DirectorySize + 1};
        // The data starts after the 30-byte fixed local header plus the local name length (at 26)
        // and the local extra length (at 28). These can differ from the lengths in the central
        // directory.
        const std::uint64_t data = local + 30 + Little(header, 26, 2) + Little(header, 28, 2);
        return {local, data + compressed};
    }

    void MarkOverlaps(const std::vector<Span>& members) {
        Layout.Overlapping.assign(members.size(), false);
        for (std::size_t i = 0; i < members.size(); ++i) {
            // Into the central directory (or past it, to the end of the file).
            if (members[i].End > DirectoryOffset || members[i].Begin >= DirectoryOffset)
                Layout.Overlapping[i] = true;
        }
        std::vector<std::size_t> order(members.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        // Sorting by Begin lets one sweep find the overlaps, comparing each span only with the
        // furthest-reaching span before it.
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return members[a].Begin < members[b].Begin; });
        // An empty archive has no order[0] to start from.
        if (order.empty())
            return;
        std::size_t reach = order[0];  // of the members so far, the one that ends last
        for (std::size_t k = 1; k < order.size(); ++k) {
            const std::size_t current = order[k];
            // Example: A [0,100), B [50,80), C [90,120). B starts before A ends, so A and B are
            // marked, and reach stays A because 80 < 100. C then starts before A ends, so C is
            // marked, although C does not overlap B.
            if (members[current].Begin < members[reach].End) {
                Layout.Overlapping[current] = true;
                Layout.Overlapping[reach] = true;
            }
            if (members[current].End > members[reach].End)
                reach = current;
        }
    }

    MemberLayout& Layout;
    InputFile File;
    std::uint64_t FileSize = 0;
    std::uint64_t Entries = 0;
    std::uint64_t DirectorySize = 0;
    std::uint64_t DirectoryOffset = 0;
    std::uint64_t DirectoryLimit = 0;
};

}  // namespace

bool MemberLayout::AnyOverlapping() const {
    // True when at least one member was marked.
    return std::find(Overlapping.begin(), Overlapping.end(), true) != Overlapping.end();
}

MemberLayout ReadMemberLayout(const std::string& archivePath) {
    MemberLayout layout;
    LayoutReader reader(layout);
    // Read's result is not needed here: it is already recorded in layout.Readable and
    // layout.Problem.
    reader.Read(archivePath);
    return layout;
}

void RefuseOverlappingMembers(zip_t* zip,
                              const std::string& path,
                              const std::string& name,
                              const std::string& program,
                              std::ostream& err) {
    // An archive for which libzip counts no members is not read at all.
    if (zip_get_num_entries(zip, 0) <= 0)
        return;
    // The layout is read again from path, apart from libzip's own view of the archive; name is
    // used only in the messages.
    const MemberLayout layout = ReadMemberLayout(path);
    if (!layout.Readable)
        FailJob(err, program, ArchiverExit::BadArchive, "cannot read " + name + ": " + layout.Problem);
    if (layout.AnyOverlapping())
        FailJob(err, program, ArchiverExit::BadArchive,
                name + " is damaged: members overlap one another or the central directory; nothing changed");
}
