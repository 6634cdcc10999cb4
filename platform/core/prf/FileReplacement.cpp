#include "core/prf/FileReplacement.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "core/prf/StopSignals.h"

namespace platform {
namespace {

// A link's target may itself be a link: as the kernel does, at most 40 of them.
constexpr int MaxLinks = 40;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A link's contents; false (error set) when it cannot be read whole.
bool ReadLink(const std::string& path, std::string& target, int& error) {
    char link[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), link, sizeof link);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof link)) {
        error = n < 0 ? errno : n == 0 ? ENOENT : ENAMETOOLONG;
        return false;
    }
    target.assign(link, static_cast<std::size_t>(n));
    return true;
}

// As the kernel's protected_symlinks has it: a link in a sticky folder that others may write, neither the
// process's own nor the folder owner's, was planted by another user and must not aim the write.
bool Planted(const std::string& link, const struct stat& st) {
    struct stat folder {};
    return ::stat(FolderOf(link).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
           (folder.st_mode & S_IWOTH) && st.st_uid != ::geteuid() && st.st_uid != folder.st_uid;
}

// Whether a folder on the way to path's last part is reached through a planted link. The folders are
// walked as the kernel walks them, each link's target taking its place; a walk that ends early (a part
// not there, too many links) finds nothing, and the write then fails on its own.
bool PlantedOnTheWay(const std::string& path) {
    std::string done;  // the folders walked so far, as a path without links
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd)) return false;
        done = cwd;
    }
    std::vector<std::string> rest;  // the parts still to walk, the next one last
    auto push = [&rest](const std::string& p) {
        std::vector<std::string> parts;
        for (std::size_t from = 0, slash; from <= p.size(); from = slash + 1) {
            slash = p.find('/', from);
            if (slash == std::string::npos) slash = p.size();
            parts.push_back(p.substr(from, slash - from));
        }
        rest.insert(rest.end(), parts.rbegin(), parts.rend());
    };
    push(FolderOf(path));
    for (int links = 0; !rest.empty();) {
        const std::string part = rest.back();
        rest.pop_back();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            done = done.empty() ? done : FolderOf(done) == "/" ? std::string() : FolderOf(done);
            continue;
        }
        const std::string next = done + "/" + part;
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) return false;
        if (!S_ISLNK(st.st_mode)) {
            done = next;
            continue;
        }
        std::string target;
        int error = 0;
        if (Planted(next, st)) return true;
        if (++links > MaxLinks || !ReadLink(next, target, error)) return false;
        if (target[0] == '/') done.clear();
        push(target);
    }
    return false;
}

// The path a write to path reaches: its last part's links followed to a regular file or to a name not
// there yet (as writing through the link would make it). A link to anything else (a device, a FIFO, a
// folder) is not followed: the name itself is replaced, as before. The folders on the way stay as they
// are named (a rename in the folder reaches the same file). A planted link (above) anywhere on the way,
// in the folders or as the last part, refuses the write.
bool FollowLinks(std::string& path, int& error) {
    std::string at = path;
    for (int i = 0; i <= MaxLinks; ++i) {
        if (PlantedOnTheWay(at)) {
            error = EACCES;
            return false;
        }
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            path = at;  // not there yet: made where the links lead
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (S_ISREG(st.st_mode)) path = at;
            return true;
        }
        std::string target;
        if (Planted(at, st)) error = EACCES;
        if (error != 0 || !ReadLink(at, target, error)) return false;
        const std::size_t slash = at.rfind('/');
        at = target[0] == '/' || slash == std::string::npos ? target : at.substr(0, slash + 1) + target;
    }
    error = ELOOP;
    return false;
}

// The names of a file's extended attributes, as list gives them (the listxattr calls' form); none when
// they cannot be read, an empty list on a file system that has none.
std::optional<std::vector<std::string>> AttributeNames(
    const std::function<ssize_t(char*, std::size_t)>& list) {
    ssize_t size = list(nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? std::optional(std::vector<std::string>()) : std::nullopt;
    std::string buf(static_cast<std::size_t>(size), '\0');
    size = list(buf.data(), buf.size());
    if (size < 0) return std::nullopt;
    std::vector<std::string> names;
    for (std::size_t at = 0; at < static_cast<std::size_t>(size); at += names.back().size() + 1)
        names.emplace_back(buf.c_str() + at);
    return names;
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
    DropScratch();
    if (folder_ >= 0) ::close(folder_);
}

void FileReplacement::DropScratch() {
    StopsDeferred deferred;
    if (!scratch_.empty()) ::unlinkat(folder_, scratch_.c_str(), 0);
    scratch_.clear();
    ReleaseForStop(hold_);
    hold_ = -1;
}

bool FileReplacement::Begin(const std::string& target) {
    std::string path = target;
    int error = 0;
    if (path.empty() || !FollowLinks(path, error)) {
        Fail(path.empty() ? ENOENT : error);
        return false;
    }
    const std::size_t slash = path.rfind('/');
    folderPath_ = FolderOf(path);
    name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    // Read access lets the folder be synced after the rename; a folder that may only be searched still
    // takes the file.
    folder_ = ::open(folderPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0 && errno == EACCES)
        folder_ = ::open(folderPath_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0 || name_.empty()) {
        Fail(folder_ < 0 ? errno : EISDIR);
        return false;
    }
    struct stat old {};
    const bool exists =
        ::fstatat(folder_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    // A file the process may not write is not its to replace, whatever the folder allows.
    if (exists && ::faccessat(folder_, name_.c_str(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM)) {
        readOnly_ = true;
        Fail(EACCES);
        return false;
    }
    // A new file beside it would leave the other names with the old contents.
    if (exists && old.st_nlink > 1) return OpenInPlace(InPlace::KeepsWhatItIs);
    // A new file is made with every permission the process's umask (or the folder's default ACL) leaves:
    // the kernel applies it as the file is made, so nothing process-wide is read or changed, and another
    // thread making a file meanwhile is not disturbed. An old file's mode is copied instead.
    const mode_t mode = exists ? 0600 : 0666;
    {
        StopsDeferred deferred;
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            scratch_ = ScratchName();
            fd_ = ::openat(folder_, scratch_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        error = errno;
        if (fd_ >= 0) hold_ = HoldForStop(folder_, scratch_);
    }
    if (fd_ < 0) {
        scratch_.clear();
        // A folder that takes no new file (not the user's to write, or made immutable): the file itself,
        // where it may be written, is written in place.
        if (exists && (error == EACCES || error == EPERM)) return OpenInPlace(InPlace::FolderTakesNoFile);
        Fail(error);
        return false;
    }
    if (exists && !TakeWhatItWas(old)) {
        ::close(fd_);
        fd_ = -1;
        DropScratch();
        return OpenInPlace(InPlace::KeepsWhatItIs);
    }
    return true;
}

bool FileReplacement::TakeWhatItWas(const struct ::stat& old) {
    // The owner first: a change of owner clears the set-user-ID and set-group-ID bits and the capabilities.
    if (::fchown(fd_, old.st_uid, old.st_gid) != 0) return false;
    // Every extended attribute (an ACL is one) as the old file has it, and none that it has not (such as
    // an ACL the folder's default gave the new file).
    const std::string oldPath = folderPath_ + "/" + name_;
    const auto had =
        AttributeNames([&](char* b, std::size_t n) { return ::llistxattr(oldPath.c_str(), b, n); });
    const auto has = AttributeNames([&](char* b, std::size_t n) { return ::flistxattr(fd_, b, n); });
    if (!had || !has) return false;
    for (const std::string& name : *has)
        if (std::find(had->begin(), had->end(), name) == had->end() && ::fremovexattr(fd_, name.c_str()) != 0)
            return false;
    for (const std::string& name : *had) {
        const ssize_t size = ::lgetxattr(oldPath.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return false;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::lgetxattr(oldPath.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0 || ::fsetxattr(fd_, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0)
            return false;
    }
    // The mode last: it sets an ACL's mask from the group bits, as the old file's are.
    return ::fchmod(fd_, old.st_mode & 07777) == 0;
}

bool FileReplacement::OpenInPlace(InPlace why) {
    fd_ = ::openat(folder_, name_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        Fail(fd_ < 0 ? errno : EINVAL);
        return false;
    }
    inPlace_ = why;
    return true;
}

bool FileReplacement::BeforeWrite() {
    if (inPlace_ == InPlace::No || cut_) return true;
    // From here a failure leaves the old contents cut short.
    cut_ = true;
    if (::ftruncate(fd_, 0) != 0) Fail(errno);
    return error_ == 0;
}

bool FileReplacement::Commit() {
    if (fd_ < 0 && error_ == 0) Fail(EBADF);
    if (error_ == 0 && inPlace_ != InPlace::No) BeforeWrite();  // no contents at all still empties the file
    // Synced before the rename, so a crash right after it leaves the new contents, never an empty file.
    if (error_ == 0 && ::fsync(fd_) != 0) Fail(errno);
    if (!CloseFile()) return false;
    if (inPlace_ == InPlace::No) {
        StopsDeferred deferred;
        if (::renameat(folder_, scratch_.c_str(), folder_, name_.c_str()) != 0) {
            Fail(errno);
            return false;
        }
        scratch_.clear();
        ReleaseForStop(hold_);
        hold_ = -1;
        // The rename itself made lasting; the file is whole in either case, so a folder that cannot be
        // synced (opened only to be searched) is no failure.
        ::fsync(folder_);
    }
    cut_ = false;
    return true;
}

PrivateFile::~PrivateFile() {
    StopsDeferred deferred;
    if (!path_.empty()) ::unlink(path_.c_str());
    ReleaseForStop(hold_);
}

bool PrivateFile::Make(const std::string& folder, const std::string& prefix, const std::string& suffix) {
    std::string path =
        folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + prefix + "XXXXXX" + suffix;
    // mkstemps: owner only, made exclusively, a name of its own.
    StopsDeferred deferred;
    fd_ = ::mkostemps(path.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd_ < 0) {
        Fail(errno);
        return false;
    }
    path_ = path;
    hold_ = HoldForStop(AT_FDCWD, path_);
    return true;
}

Replaced ReplaceFile(const std::string& path, std::string_view bytes) {
    FileReplacement file;
    const bool done = file.Begin(path) && file.Write(bytes.data(), bytes.size()) && file.Commit();
    return {done ? 0 : file.Error(), !done && file.MayBeCut()};
}

}  // namespace platform
