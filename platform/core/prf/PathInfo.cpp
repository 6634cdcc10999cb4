// What the file system says about a path.

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "pm/dos.h"

// Maps one stat call, which follows symbolic links, to an OS/2 return code and, given room, a
// directory flag.
APIRET DosQueryPathInfo(PCSZ path, ULONG level, PVOID info, ULONG size) {
    if (!path || !*path || level != FIL_STANDARD) return ERROR_FILE_NOT_FOUND;
    struct stat st {};
    if (::stat(path, &st) != 0) {
        if (errno == ENOENT) return ERROR_FILE_NOT_FOUND;
        if (errno == EACCES) return ERROR_ACCESS_DENIED;
        // Such as ENOTDIR, where a regular file stands in a folder's place.
        return ERROR_PATH_NOT_FOUND;
    }
    // A null or short buffer is left untouched, and the call still reports that the path exists.
    if (info && size >= sizeof(FILESTATUS3)) {
        FILESTATUS3 status{};
        status.attrFile = S_ISDIR(st.st_mode) ? FILE_DIRECTORY : 0;
        std::memcpy(info, &status, sizeof status);
    }
    return NO_ERROR;
}
