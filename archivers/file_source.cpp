/*
 * Adapts one checked input file to libzip's callback source interface. MakeFileSource allocates a
 * SourceState that refers to the CheckedFile and owns a SequentialFile, then hands Callback and
 * that state to zip_source_function. libzip then drives Callback with commands: OPEN, READ and
 * CLOSE go to the SequentialFile, while STAT and GET_FILE_ATTRIBUTES answer from the values
 * recorded in the CheckedFile. A failure is stored in the state's zip_error_t until libzip asks
 * for it with ZIP_SOURCE_ERROR, and FREE deletes the state.
 */
#include "archivers/file_source.h"

#include <sys/stat.h>

#include "platform/sequential_file.h"

namespace {

// Made by Unix: the host system of the attributes.
constexpr zip_uint8_t UnixHost = 3;

// Lives on the heap from MakeFileSource until ZIP_SOURCE_FREE. File is a reference, so the
// CheckedFile must stay alive for as long as the source does.
struct SourceState {
    const CheckedFile& File;
    SequentialFile Input;
    zip_error_t Error{};
};

// Keeps the libzip code and the system errno value so that a later ZIP_SOURCE_ERROR can report
// them; the -1 tells libzip that the command failed.
zip_int64_t Fail(SourceState& state, int zipError, int systemError) {
    zip_error_set(&state.Error, zipError, systemError);
    return -1;
}

zip_int64_t Stat(SourceState& state, void* data, zip_uint64_t length) {
    zip_stat_t* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &state.Error);
    if (stat == nullptr)
        return -1;
    // Size and date come from the earlier check and are not read again from the system.
    stat->size = static_cast<zip_uint64_t>(state.File.State.Size);
    stat->mtime = static_cast<time_t>(state.File.State.ModifiedSeconds);
    stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof(zip_stat_t);
}

zip_int64_t Attributes(SourceState& state, void* data, zip_uint64_t length) {
    zip_file_attributes_t* attributes = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, data, length, &state.Error);
    if (attributes == nullptr)
        return -1;
    attributes->valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
    attributes->host_system = UnixHost;
    // The mode in the high half; the low bit is the DOS read-only flag.
    const unsigned mode = state.File.Mode;
    // Worked example: mode 0100644 gives 0x81A4 in the high half, and S_IWUSR is set, so the
    // result is 0x81A40000. Mode 0100444 has no owner write bit, so it gives 0x81240001.
    attributes->external_file_attributes =
        (static_cast<zip_uint32_t>(mode & 0xFFFFU) << 16) | ((mode & S_IWUSR) != 0 ? 0U : 1U);
    return sizeof(zip_file_attributes_t);
}

zip_int64_t Callback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    SourceState& state = *static_cast<SourceState*>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        if (const int error = state.Input.Open(state.File.Path))
            return Fail(state, ZIP_ER_OPEN, error);
        return 0;
    case ZIP_SOURCE_READ: {
        std::size_t got = 0;
        if (const int error = state.Input.Read(data, static_cast<std::size_t>(length), got))
            return Fail(state, ZIP_ER_READ, error);
        // The number of bytes read, which can be fewer than length; 0 means the end of the file
        // has been reached.
        return static_cast<zip_int64_t>(got);
    }
    case ZIP_SOURCE_CLOSE:
        state.Input.Close();
        return 0;
    case ZIP_SOURCE_STAT:
        return Stat(state, data, length);
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES:
        return Attributes(state, data, length);
    case ZIP_SOURCE_ERROR:
        // Copies the error stored by Fail into libzip's buffer.
        return zip_error_to_data(&state.Error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&state.Error);
        // The state is released only here, once libzip is done with the source.
        delete &state;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The bitmap tells libzip which commands this source answers; any other command reaches
        // the default branch.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_GET_FILE_ATTRIBUTES, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        return Fail(state, ZIP_ER_OPNOTSUPP, 0);
    }
}

}  // namespace

zip_source_t* MakeFileSource(zip_t* zip, const CheckedFile& file) {
    // From here the state belongs to the source being made.
    auto* state = new SourceState{file, {}, {}};
    zip_error_init(&state->Error);
    zip_source_t* source = zip_source_function(zip, Callback, state);
    // When no source was made, nothing holds the state, so it is released here.
    if (source == nullptr) {
        zip_error_fini(&state->Error);
        delete state;
    }
    return source;
}
