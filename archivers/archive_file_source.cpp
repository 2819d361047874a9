/*
 * A libzip source that reads the archive through libzip's own file source while its writes go to a
 * ReplacementFile, which is committed over the archive. Callback turns each libzip command into
 * work on one ArchiveFile: read commands go to Reader, write commands go to Replacement, and
 * failures of either are stored in Error so that ZIP_SOURCE_ERROR can hand them back.
 * CreateArchiveFileSource builds that state. Once libzip holds the source it also owns the state
 * and frees it through ZIP_SOURCE_FREE. The caller's replaced flag is written only at commit.
 */
#include "archivers/archive_file_source.h"

#include <cerrno>
#include <new>
#include <utility>

#include "platform/archive_files.h"
#include "platform/replacement_file.h"

namespace {

struct ArchiveFile {
    std::string Path;
    zip_source_t* Reader = nullptr;  // libzip's file source: the old archive
    ReplacementFile Replacement;
    // Points at the caller's flag, which Commit writes.
    bool* Replaced = nullptr;
    // Stays valid for the state's whole life: the constructor initialises it and the destructor
    // finalises it.
    zip_error_t Error{};

    ArchiveFile() { zip_error_init(&Error); }
    ~ArchiveFile() {
        if (Reader != nullptr)
            zip_source_free(Reader);
        zip_error_fini(&Error);
    }
    // A copy would free Reader and finalise Error a second time.
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;
};

// Stores the error for a later ZIP_SOURCE_ERROR and returns -1, libzip's failure result for a
// callback.
zip_int64_t Fail(ArchiveFile& file, int zipError, int systemError) {
    zip_error_set(&file.Error, zipError, systemError);
    return -1;
}

// A result of the reader; its error becomes ours when it failed.
zip_int64_t FromReader(ArchiveFile& file, zip_int64_t result) {
    if (result < 0) {
        const zip_error_t* error = zip_source_error(file.Reader);
        return Fail(file, zip_error_code_zip(error), zip_error_code_system(error));
    }
    return result;
}

// The error codes libzip's own file source gives for the same failures.
zip_int64_t Commit(ArchiveFile& file) {
    // Starts as Write, so a failure reported without another step maps to ZIP_ER_WRITE.
    ReplacementFile::Step failed = ReplacementFile::Step::Write;
    const int result = file.Replacement.Commit(failed);
    *file.Replaced = result == 0 || failed == ReplacementFile::Step::FlushDirectory;
    if (result == 0)
        return 0;
    switch (failed) {
    case ReplacementFile::Step::Close:
        return Fail(file, ZIP_ER_CLOSE, result);
    case ReplacementFile::Step::Rename:
        return Fail(file, ZIP_ER_RENAME, result);
    case ReplacementFile::Step::Write:
    case ReplacementFile::Step::FlushDirectory:
    default:
        return Fail(file, ZIP_ER_WRITE, result);
    }
}

zip_int64_t SeekWrite(ArchiveFile& file, void* data, zip_uint64_t length) {
    ReplacementFile& out = file.Replacement;
    // libzip works out the new position from the seek arguments, the current position and the end;
    // a position it refuses fails with Error already set.
    const zip_int64_t offset = zip_source_seek_compute_offset(out.Tell(), out.End(), data, length, &file.Error);
    if (offset < 0)
        return -1;
    out.Seek(static_cast<zip_uint64_t>(offset));
    return 0;
}

zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    ArchiveFile& file = *static_cast<ArchiveFile*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        return FromReader(file, zip_source_open(file.Reader));
    case ZIP_SOURCE_READ:
        return FromReader(file, zip_source_read(file.Reader, data, length));
    case ZIP_SOURCE_CLOSE:
        return FromReader(file, zip_source_close(file.Reader));
    case ZIP_SOURCE_SEEK: {
        // The macro checks that length matches the argument struct and sets Error when it does
        // not.
        auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &file.Error);
        if (args == nullptr)
            return -1;
        return FromReader(file, zip_source_seek(file.Reader, args->offset, args->whence));
    }
    case ZIP_SOURCE_TELL:
        return FromReader(file, zip_source_tell(file.Reader));
    case ZIP_SOURCE_STAT:
        // libzip must hand over a buffer that holds a whole zip_stat_t.
        if (length < sizeof(zip_stat_t))
            return Fail(file, ZIP_ER_INVAL, 0);
        if (FromReader(file, zip_source_stat(file.Reader, static_cast<zip_stat_t*>(data))) < 0)
            return -1;
        // A stat callback returns the number of bytes it filled.
        return sizeof(zip_stat_t);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&file.Error, data, length);
    case ZIP_SOURCE_FREE:
        // libzip sends FREE once, when the source goes; the destructor then also frees Reader.
        delete &file;
        return 0;
    case ZIP_SOURCE_BEGIN_WRITE:
        if (const int result = file.Replacement.Create(file.Path); result != 0)
            return Fail(file, ZIP_ER_TMPOPEN, result);
        return 0;
    case ZIP_SOURCE_WRITE:
        if (const int result = file.Replacement.Write(data, static_cast<std::size_t>(length)); result != 0)
            return Fail(file, ZIP_ER_WRITE, result);
        // Success reports all of length as written.
        return static_cast<zip_int64_t>(length);
    case ZIP_SOURCE_SEEK_WRITE:
        return SeekWrite(file, data, length);
    case ZIP_SOURCE_TELL_WRITE:
        return static_cast<zip_int64_t>(file.Replacement.Tell());
    case ZIP_SOURCE_COMMIT_WRITE:
        return Commit(file);
    case ZIP_SOURCE_ROLLBACK_WRITE:
        // Drops the replacement begun by BEGIN_WRITE; Path itself is not touched.
        file.Replacement.Discard();
        return 0;
    // The last member deleted: a zip file without members is no archive.
    case ZIP_SOURCE_REMOVE:
        if (const int result = RemovePlainFile(file.Path); result != 0)
            return Fail(file, ZIP_ER_REMOVE, result);
        return 0;
    case ZIP_SOURCE_ACCEPT_EMPTY:
        // Returning 0 means an empty archive is not accepted, so libzip removes the file through
        // ZIP_SOURCE_REMOVE.
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Lists each command handled above; -1 ends the list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                              ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
                                              ZIP_SOURCE_REMOVE, ZIP_SOURCE_ACCEPT_EMPTY, ZIP_SOURCE_SUPPORTS, -1);
    default:
        return Fail(file, ZIP_ER_OPNOTSUPP, 0);
    }
}

}  // namespace

zip_source_t* CreateArchiveFileSource(const std::string& path, bool& replaced, zip_error_t* error) {
    // nothrow, so a failed allocation turns into ZIP_ER_MEMORY instead of an exception thrown out
    // through libzip's C code.
    auto* file = new (std::nothrow) ArchiveFile;
    if (file == nullptr) {
        zip_error_set(error, ZIP_ER_MEMORY, 0);
        return nullptr;
    }
    file->Path = path;
    file->Replaced = &replaced;
    // Start 0 and length -1 read the whole file.
    file->Reader = zip_source_file_create(path.c_str(), 0, -1, error);
    if (file->Reader == nullptr || NamesOtherThanRegularFile(path)) {
        // A directory or device is refused by libzip's own source, which
        // neither seeks nor writes it: with the same error as always.
        zip_source_t* reader = std::exchange(file->Reader, nullptr);
        delete file;
        return reader;
    }
    zip_source_t* source = zip_source_function_create(Callback, file, error);
    // libzip never took the state, so it is freed here, and Reader with it.
    if (source == nullptr)
        delete file;
    return source;
}
