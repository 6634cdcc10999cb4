#pragma once
// Files the tests write and read back.

#include <filesystem>
#include <string>
#include <vector>

namespace support {

// The whole content of a file; empty when it cannot be read.
std::string Slurp(const std::filesystem::path& path);

// A plot file's content without what differs between two writes of the same drawing: a PDF's dates,
// the serial numbers cairo gives an SVG's surfaces.
std::string PlotFileContent(const std::filesystem::path& path);

// What a file is besides its contents, as text to compare: owner, group, mode, links, and its ACL as
// getfacl gives it.
std::string FileFacts(const std::string& path);

// A scratch file path unique to this process (under TMPDIR, else /tmp).
std::string TempPath(const std::string& name);

// A fresh folder under TMPDIR (else /tmp), removed with all it holds when the object goes.
class ScratchDir {
  public:
    // In TMPDIR, or in `parent` when one is named.
    explicit ScratchDir(const std::string& prefix = "scratch", const std::string& parent = {});
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string Path(const std::string& name = {}) const { return (dir_ / name).string(); }
    // The names of what the folder holds, hidden ones included, sorted.
    std::vector<std::string> Names() const;

  private:
    std::filesystem::path dir_;
};

// A file for a replacement to keep all of, made in a scratch folder that becomes nobody's (0755: nobody may
// make files there): "old" inside, the mode, an owner whose number is its group's too, an ACL that lets
// nobody write it if asked, and a second name beside it if one is given. Making it needs root.
struct KeptFile {
    unsigned mode;
    unsigned owner;
    bool nobodyMayWrite = false;
    std::string secondName;
};
// The names the folder then holds, sorted; empty when a step failed.
std::vector<std::string> MakeKeptFile(const ScratchDir& dir, const std::string& name, const KeptFile& file);

// A 64 KiB tmpfs mounted on a folder, so that a write fills the disk half-way; unmounted when the
// object goes. Mounting needs root: Mounted() says whether it worked.
class SmallDisk {
  public:
    explicit SmallDisk(const std::string& folder);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return mounted_; }

  private:
    std::string folder_;
    bool mounted_ = false;
};

// A folder in which no file can be made: a read-only tmpfs mounted on it (no mode stops root), else the
// folder's mode 0555; unmounted when the object goes. Unwritable() says whether either took.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(const std::string& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool Unwritable() const;
    // The platform's words for a file refused there.
    std::string Cause() const;

  private:
    std::string folder_;
    bool mounted_ = false;
};

}  // namespace support
