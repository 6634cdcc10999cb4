#pragma once
// Files written whole. Two kinds, one way of writing:
// - a replacement: new contents for a file that may exist. They go to a file of their own beside it, which
//   takes all the old file was (owner, group, mode, ACL and other extended attributes), is synced and then
//   renamed over it. Where a new file could not be all the old one was (the old one has other links, or an
//   owner, group or attribute the process may not give), or the folder takes no new file, the contents are
//   written in place instead, and a failure then may leave the old file cut short: MayBeCut() tells. A file
//   the process may not write is refused, never replaced. A symbolic link named by the path's last part is
//   followed, so its target gets the contents and the link stays (a link to anything else is replaced
//   itself). A link that another user planted in a sticky folder such as /tmp refuses the write, wherever
//   it lies on the way: the last part or any folder.
// - a private file: a temporary file of the process's own (owner only), removed when it goes.
// Both are removed should the process be stopped while they are the process's own (core/StopSignals).
// Each failure is kept as its errno, the first one standing: what follows from it would only hide the cause.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// An open file written through: short writes retried, the first failure kept.
class FileOutput {
  public:
    FileOutput() = default;
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    // Writes all of data; false when this or an earlier step failed.
    bool Write(const void* data, std::size_t size);
    // A failure found elsewhere, as an errno.
    void Fail(int error);
    int Error() const { return error_; }

  protected:
    ~FileOutput();
    // Called before the first byte is written; false (the cause kept) when writing cannot begin.
    virtual bool BeforeWrite() { return true; }
    // Closes the file; false when that or an earlier step failed.
    bool CloseFile();

    int fd_ = -1;
    int error_ = 0;
};

class FileReplacement final : public FileOutput {
  public:
    FileReplacement() = default;
    // Unless committed: the file of its own removed, the old file left as it was (in place: as it is).
    ~FileReplacement();

    // Readies new contents for target; false (Error() says why) when nothing can be written there.
    bool Begin(const std::string& target);
    // Puts the contents in place, synced; false (Error() says why) when that or an earlier step failed.
    bool Commit();
    // Whether a failure may have left the old file cut short (it was being written in place).
    bool MayBeCut() const { return cut_; }
    // Why the file is written in place, if it is.
    enum class InPlace { No, FolderTakesNoFile, KeepsWhatItIs };
    InPlace WrittenInPlace() const { return inPlace_; }
    // Whether the file was refused as one the process may not write.
    bool ReadOnly() const { return readOnly_; }

  private:
    bool BeforeWrite() override;
    // Gives the new file the old one's owner, group, attributes and mode; false where it cannot have them
    // all.
    bool TakeWhatItWas(const struct ::stat& old);
    // Opens the old file itself to be written over, for the reason given.
    bool OpenInPlace(InPlace why);
    // The new contents' file removed, its hold for a stop released.
    void DropScratch();

    int folder_ = -1;  // the folder the file lies in
    std::string folderPath_;
    std::string name_;     // the file's name in it (the link's target for a link)
    std::string scratch_;  // the new contents' own name in it; empty when written in place or once renamed
    int hold_ = -1;        // the scratch file's hold for a stop
    InPlace inPlace_ = InPlace::No;
    bool cut_ = false, readOnly_ = false;
};

class PrivateFile final : public FileOutput {
  public:
    PrivateFile() = default;
    ~PrivateFile();  // closes the file and removes it

    // Makes the file in folder as prefix, six characters of its own, then suffix; false (Error() says why)
    // when it cannot be made.
    bool Make(const std::string& folder, const std::string& prefix, const std::string& suffix = {});
    const std::string& Path() const { return path_; }
    // Closes the file; false when that or an earlier step failed.
    bool Close() { return CloseFile(); }

  private:
    std::string path_;
    int hold_ = -1;  // the file's hold for a stop
};

// What a replacement came to: 0 or the errno of its first failure, and whether the old file may be cut.
struct Replaced {
    int error = 0;
    bool mayBeCut = false;
};

// Replaces the contents of the file at path with bytes, as FileReplacement does.
Replaced ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace platform
