#include "archivers/zip_handle.h"

#include "archivers/archive_file_source.h"
#include "archivers/exit_codes.h"
#include "platform/signal_hold.h"

ZipHandle::~ZipHandle() {
    if (Zip != nullptr)
        zip_discard(Zip);
}

int ZipHandle::Open(const std::string& path, int flags, std::string& problem) {
    int zipError = 0;
    if ((flags & ZIP_RDONLY) != 0) {
        Zip = zip_open(path.c_str(), flags, &zipError);
    } else {
        // Our own source, so that the new archive is on the disk before it
        // replaces the old one.
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = CreateArchiveFileSource(path, Replaced, &error);
        if (source != nullptr) {
            Zip = zip_open_from_source(source, flags, &error);
            if (Zip == nullptr)
                zip_source_free(source);
        }
        zipError = zip_error_code_zip(&error);
        zip_error_fini(&error);
    }
    if (Zip == nullptr) {
        problem = ZipErrorText(zipError);
        return zipError != 0 ? zipError : ZIP_ER_INTERNAL;
    }
    return 0;
}

int ZipHandle::Close(std::string& problem) {
    int closed = 0;
    {
        // The new archive is written as "archive.XXXXXX" and renamed over the
        // archive; a signal in between would leave that file behind.
        const SignalHold hold;
        closed = zip_close(Zip);
    }
    if (closed == 0) {
        Zip = nullptr;
        return 0;
    }
    int zipError = LastError(problem);
    zip_discard(Zip);
    Zip = nullptr;
    return zipError != 0 ? zipError : ZIP_ER_INTERNAL;
}

int ZipHandle::LastError(std::string& problem) const {
    zip_error_t* error = zip_get_error(Zip);
    problem = zip_error_strerror(error);
    return zip_error_code_zip(error);
}

std::string ZipErrorText(int zipError) {
    zip_error_t error;
    zip_error_init_with_code(&error, zipError);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

int ExitCodeForZipError(int zipError) {
    switch (zipError) {
    case ZIP_ER_OK:
        return ArchiverExit::Success;
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
        return ArchiverExit::MissingInput;
    // What the archive holds cannot be read as a zip archive. libzip gives
    // "invalid argument" for a member whose data lies past the end of the file.
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_SEEK:
    case ZIP_ER_READ:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_EOF:
    case ZIP_ER_INVAL:
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_OPNOTSUPP:
    case ZIP_ER_TELL:
    case ZIP_ER_COMPRESSED_DATA:
        return ArchiverExit::BadArchive;
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return ArchiverExit::WrongPassword;
    // Writing failed, memory ran out, or libzip met a state it calls internal.
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE:
    case ZIP_ER_WRITE:
    case ZIP_ER_ZIPCLOSED:
    case ZIP_ER_EXISTS:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_MEMORY:
    case ZIP_ER_CHANGED:
    case ZIP_ER_INTERNAL:
    case ZIP_ER_REMOVE:
    case ZIP_ER_DELETED:
    case ZIP_ER_RDONLY:
    case ZIP_ER_INUSE:
    case ZIP_ER_CANCELLED:
    default:
        return ArchiverExit::WriteFailure;
    }
}
