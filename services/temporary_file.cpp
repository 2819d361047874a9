#include "services/temporary_file.h"

#include "platform/file_system.h"

TemporaryFile::~TemporaryFile() {
    // On the way out nothing is left to report a failure to.
    if (!Owned.empty())
        (void)RemoveFile(Owned);
}

int TemporaryFile::Remove() {
    if (Owned.empty())
        return 0;
    const int code = RemoveFile(Owned);
    Owned.clear();
    return code;
}
