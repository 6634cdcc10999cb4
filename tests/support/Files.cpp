/*
 * Prepares the files, folders and mounts that tests write to, and reads files back in a form fit
 * for comparison. Outside tools such as stat, setfacl and mount go through Run, and a failure
 * shows as missing text, an empty list or a false flag. The two mount classes remember whether
 * their mount took, so their destructors unmount only then.
 */
#include "tests/support/Files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/Process.h"

namespace support {

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string PlotFileContent(const std::filesystem::path& path) {
    // The date keys stay with empty parentheses, and "surface12" and "surface5" both become
    // "surface".
    static const std::regex written(R"(/(CreationDate|ModDate) \(D:[0-9Z'+-]*\))"), surface("surface[0-9]+");
    return std::regex_replace(std::regex_replace(Slurp(path), written, "/$1 ()"), surface, "surface");
}

std::string FileFacts(const std::string& path) {
    return Run({"stat", "-c", "%u:%g %a %h", path}).out + Run({"getfacl", "-c", "-p", path}).out;
}

std::string TempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/veltra-" + std::to_string(getpid()) + "-" + name;
}

ScratchDir::ScratchDir(const std::string& prefix, const std::string& parent) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = !parent.empty() ? parent : tmp && *tmp ? tmp : "/tmp";
    std::string tmpl = folder + "/veltra-" + prefix + "-XXXXXX";
    // mkdtemp fills in the Xs within tmpl itself. If it fails, dir_ stays empty and the destructor
    // removes nothing.
    if (mkdtemp(tmpl.data())) dir_ = tmpl;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

std::vector<std::string> ScratchDir::Names() const {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code, a folder that cannot be opened gives no entries instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> MakeKeptFile(const ScratchDir& dir, const std::string& name, const KeptFile& file) {
    const passwd* nobody = ::getpwnam("nobody");
    const std::string path = dir.Path(name);
    // The first failing step skips the rest. The second name is a hard link, so it shares the
    // file's owner, mode and ACL.
    if (!nobody || ::chown(dir.Path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0 ||
        ::chmod(dir.Path().c_str(), 0755) != 0 || !(std::ofstream(path) << "old") ||
        ::chmod(path.c_str(), file.mode) != 0 || ::chown(path.c_str(), file.owner, file.owner) != 0 ||
        (file.nobodyMayWrite && !Run({"setfacl", "-m", "u:nobody:rw", path}).Ok()) ||
        (!file.secondName.empty() && ::link(path.c_str(), dir.Path(file.secondName).c_str()) != 0))
        return {};
    return dir.Names();
}

SmallDisk::SmallDisk(const std::string& folder) : folder_(folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    mounted_ = Run({"mount", "-t", "tmpfs", "-o", "size=64k,mode=0777", "tmpfs", folder_}).Ok();
}

SmallDisk::~SmallDisk() {
    if (mounted_) Run({"umount", folder_});
}

ReadOnlyFolder::ReadOnlyFolder(const std::string& folder) : folder_(folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    mounted_ = Run({"mount", "-t", "tmpfs", "-o", "ro,size=16k", "tmpfs", folder_}).Ok();
    // Without the mount, only the mode bars writing, and root passes over that; hence Unwritable
    // asks access.
    if (!mounted_) ::chmod(folder_.c_str(), 0555);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    // Unmounted first, so that the chmod reaches the folder beneath and not the read-only mount.
    if (mounted_) Run({"umount", folder_});
    ::chmod(folder_.c_str(), 0755);
}

bool ReadOnlyFolder::Unwritable() const { return ::access(folder_.c_str(), W_OK) != 0; }

std::string ReadOnlyFolder::Cause() const {
    return std::string(std::strerror(mounted_ ? EROFS : EACCES)) + ".";
}

}  // namespace support
