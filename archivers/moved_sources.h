#pragma once
#include <ostream>
#include <string>
#include <vector>

// The host steps that end pkzip -m; tests put fakes in their place.
class MoveSteps {
public:
    virtual ~MoveSteps() = default;
    // Each returns 0 or an errno value.
    virtual int FlushToDisk(const std::string& path) = 0;
    virtual int RemoveFile(const std::string& path) = 0;
};

// The steps on the host's file system.
class HostMoveSteps : public MoveSteps {
public:
    int FlushToDisk(const std::string& path) override;
    int RemoveFile(const std::string& path) override;
};

// Call once the archive has been written: the archive and its directory entry
// go to the disk first, so that a crash cannot take both the archive and the
// sources; only then is each source removed. When the flush fails every
// source stays. Problems go to err; returns the exit status.
int RemoveMovedSources(const std::string& archiveName,
                       const std::vector<std::string>& sourcePaths,
                       MoveSteps& steps,
                       std::ostream& err);
