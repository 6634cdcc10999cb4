#include "core/prf/FileReplacement.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace platform {
namespace {

// A link's target may itself be a link: as the kernel does, at most 40 of them.
constexpr int MaxLinks = 40;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The path a write to path reaches: its last part's links followed to a regular file or to a name not
// there yet (as writing through the link would make it). A link to anything else (a device, a FIFO, a
// folder) is not followed: the name itself is replaced, as before. The folders on the way stay as they
// are named (a rename in the folder reaches the same file). As the kernel's protected_symlinks does, a
// link in a sticky folder that others may write is followed only when it is the process's own or the
// folder owner's: another user's link there must not aim the write.
bool FollowLinks(std::string& path, int& error) {
    std::string at = path;
    for (int i = 0; i <= MaxLinks; ++i) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            path = at;  // not there yet: made where the links lead
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (S_ISREG(st.st_mode)) path = at;
            return true;
        }
        struct stat folder {};
        if (::stat(FolderOf(at).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
            (folder.st_mode & S_IWOTH) && st.st_uid != ::geteuid() && st.st_uid != folder.st_uid) {
            error = EACCES;
            return false;
        }
        char link[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), link, sizeof link);
        if (n <= 0 || n >= static_cast<ssize_t>(sizeof link)) {
            error = n < 0 ? errno : n == 0 ? ENOENT : ENAMETOOLONG;
            return false;
        }
        const std::string target(link, static_cast<std::size_t>(n));
        const std::size_t slash = at.rfind('/');
        at = target[0] == '/' || slash == std::string::npos ? target : at.substr(0, slash + 1) + target;
    }
    error = ELOOP;
    return false;
}

// A name of its own beside the file, short, so that it fits wherever the file's name does.
std::string ScratchName() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes))
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(std::rand());
    std::string name = ".veltra-";
    for (unsigned char b : bytes) name.push_back(letters[b % (sizeof letters - 1)]);
    return name;
}

}  // namespace

FileOutput::~FileOutput() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileOutput::Write(const void* data, std::size_t size) {
    if (error_ == 0 && size > 0 && !BeforeWrite()) return false;
    auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0 && error_ == 0) {
        ssize_t n = ::write(fd_, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Fail(n < 0 ? errno : ENOSPC);
            break;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return error_ == 0;
}

void FileOutput::Fail(int error) {
    if (error_ == 0) error_ = error;
}

bool FileOutput::CloseFile() {
    if (fd_ >= 0) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) Fail(errno);
    }
    return error_ == 0;
}

FileReplacement::~FileReplacement() {
    if (!scratch_.empty()) ::unlinkat(folder_, scratch_.c_str(), 0);
    if (folder_ >= 0) ::close(folder_);
}

bool FileReplacement::Begin(const std::string& target) {
    std::string path = target;
    int error = 0;
    if (path.empty() || !FollowLinks(path, error)) {
        Fail(path.empty() ? ENOENT : error);
        return false;
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = FolderOf(path);
    name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    // Read access lets the folder be synced after the rename; a folder that may only be searched still
    // takes the file.
    folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0 && errno == EACCES) folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0 || name_.empty()) {
        Fail(folder_ < 0 ? errno : EISDIR);
        return false;
    }
    struct stat old {};
    const bool exists =
        ::fstatat(folder_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    // A new file is made with every permission the process's umask (or the folder's default ACL) leaves:
    // the kernel applies it as the file is made, so nothing process-wide is read or changed, and another
    // thread making a file meanwhile is not disturbed. An old file's mode is copied instead.
    const mode_t mode = exists ? 0600 : 0666;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        scratch_ = ScratchName();
        fd_ = ::openat(folder_, scratch_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        error = errno;
        scratch_.clear();
        // A folder that takes no new file (not the user's to write, or made immutable): the file itself,
        // where it may be written, is written in place.
        if (exists && (error == EACCES || error == EPERM)) {
            fd_ = ::openat(folder_, name_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd_ >= 0) {
                inPlace_ = true;
                return true;
            }
        }
        Fail(error);
        return false;
    }
    if (exists) {
        // The owner first: a change of owner clears the set-user-ID and set-group-ID bits. Where the
        // process may not give the file its old owner, it keeps its own, and those bits are not copied.
        const bool owned = ::fchown(fd_, old.st_uid, old.st_gid) == 0;
        if (!owned && ::fchown(fd_, static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM) {
            Fail(errno);
            return false;
        }
        if (::fchmod(fd_, old.st_mode & (owned ? 07777 : 01777)) != 0) {
            Fail(errno);
            return false;
        }
    }
    return true;
}

bool FileReplacement::BeforeWrite() {
    if (!inPlace_ || cut_) return true;
    // From here a failure leaves the old contents cut short.
    cut_ = true;
    if (::ftruncate(fd_, 0) != 0) Fail(errno);
    return error_ == 0;
}

bool FileReplacement::Commit() {
    if (fd_ < 0 && error_ == 0) Fail(EBADF);
    if (error_ == 0 && inPlace_) BeforeWrite();  // no contents at all still empties the file
    // Synced before the rename, so a crash right after it leaves the new contents, never an empty file.
    if (error_ == 0 && ::fsync(fd_) != 0) Fail(errno);
    if (!CloseFile()) return false;
    if (!inPlace_) {
        if (::renameat(folder_, scratch_.c_str(), folder_, name_.c_str()) != 0) {
            Fail(errno);
            return false;
        }
        scratch_.clear();
        // The rename itself made lasting; the file is whole in either case, so a folder that cannot be
        // synced (opened only to be searched) is no failure.
        ::fsync(folder_);
    }
    cut_ = false;
    return true;
}

PrivateFile::~PrivateFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

bool PrivateFile::Make(const std::string& folder, const std::string& prefix, const std::string& suffix) {
    std::string path =
        folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + prefix + "XXXXXX" + suffix;
    // mkstemps: owner only, made exclusively, a name of its own.
    fd_ = ::mkostemps(path.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd_ < 0) {
        Fail(errno);
        return false;
    }
    path_ = path;
    return true;
}

Replaced ReplaceFile(const std::string& path, std::string_view bytes) {
    FileReplacement file;
    const bool done = file.Begin(path) && file.Write(bytes.data(), bytes.size()) && file.Commit();
    return {done ? 0 : file.Error(), !done && file.MayBeCut()};
}

}  // namespace platform
