#pragma once
#include <zip.h>
#include <string>

// A libzip source for an archive file that is changed in place. It reads
// through libzip's own file source, while a new version is written beside
// the archive and renamed over it only after its data is on the disk (the
// directory is flushed after the rename): a crash or power cut never leaves
// the old archive gone and the new one incomplete. replaced (which must
// outlive the source) is set once the new archive has taken the old one's
// place, so that a later failure (flushing the directory) is not reported as
// an archive left unchanged. nullptr on failure, with error set.
zip_source_t* CreateArchiveFileSource(const std::string& path, bool& replaced, zip_error_t* error);
