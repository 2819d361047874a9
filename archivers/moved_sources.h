#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "platform/archive_files.h"

// The host steps that end pkzip -m; tests put fakes in their place.
class MoveSteps {
public:
    virtual ~MoveSteps() = default;
    // Each returns 0 or an errno value.
    [[nodiscard]] virtual int FlushToDisk(const std::string& path) = 0;
    // The source's state just before it would be removed.
    [[nodiscard]] virtual int CurrentState(const std::string& path, FileState& state) = 0;
    [[nodiscard]] virtual int RemoveFile(const std::string& path) = 0;
};

// The steps on the host's file system.
class HostMoveSteps : public MoveSteps {
public:
    [[nodiscard]] int FlushToDisk(const std::string& path) override;
    [[nodiscard]] int CurrentState(const std::string& path, FileState& state) override;
    [[nodiscard]] int RemoveFile(const std::string& path) override;
};

// A source file as it was when it was archived.
struct MovedSource {
    std::string Path;
    FileState Archived;
};

// Call once the archive has been written: the archive and its directory entry
// go to the disk first, so that a crash cannot take both the archive and the
// sources; only then is each source removed, and only while it is still
// the file that was archived (same device, inode, size and modification
// time): a file that changed or was put in its place stays, with a message.
// When the flush fails every source stays. Problems go to err; returns the
// exit status.
[[nodiscard]] int RemoveMovedSources(const std::string& archiveName,
                                     const std::vector<MovedSource>& sources,
                                     MoveSteps& steps,
                                     std::ostream& err);
