/*
 * Sets the archive file's modification time once a write is done. The constructor must run before
 * the archive changes, because with Keep it reads and stores the old time then. Apply later
 * restores that time, or takes the newest member time read back through a read-only libzip handle,
 * or leaves the file as the write dated it.
 */
#include "archivers/archive_date.h"

#include "archivers/zip_handle.h"
#include "platform/archive_files.h"

ArchiveDate::ArchiveDate(const ZipCommand& command, const std::string& archiveName)
    : ArchiveName(archiveName), Keep(command.KeepArchiveDate), FromNewest(command.ArchiveDateFromNewest) {
    if (Keep)
        HaveOldTime = GetModifiedTime(ArchiveName, OldTime) == 0;
}

bool ArchiveDate::Apply(std::string& problem) const {
    if (!NamesExistingFile(ArchiveName))
        return true;  // libzip removes an archive left without members
    std::int64_t time = 0;
    if (Keep) {
        if (!HaveOldTime)
            return true;
        time = OldTime;
    } else if (FromNewest) {
        ZipHandle zip;
        if (zip.Open(ArchiveName, ZIP_RDONLY, problem) != 0)
            return false;
        const zip_int64_t count = zip_get_num_entries(zip.Get(), 0);
        bool any = false;
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t st;
            if (zip_stat_index(zip.Get(), static_cast<zip_uint64_t>(i), 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME)) {
                // The first dated member sets time whatever its value; later ones replace it only
                // when newer.
                if (!any || st.mtime > time)
                    time = st.mtime;
                any = true;
            }
        }
        if (!any)
            return true;
    } else {
        return true;
    }
    int err = SetModifiedTime(ArchiveName, time);
    if (err != 0) {
        problem = SystemErrorText(err);
        return false;
    }
    return true;
}
