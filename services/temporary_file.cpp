#include "services/temporary_file.h"

#include "platform/file_system.h"

TemporaryFile::~TemporaryFile() {
    if (!Owned.empty())
        RemoveFile(Owned);
}

int TemporaryFile::Remove() {
    if (Owned.empty())
        return 0;
    const int code = RemoveFile(Owned);
    Owned.clear();
    return code;
}
