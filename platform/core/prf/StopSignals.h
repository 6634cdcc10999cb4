#pragma once
// What a stop leaves behind. SIGTERM, SIGINT and SIGHUP end the process as they always do, but first remove
// the files held here: the hidden file of a replacement not yet renamed, the private file of a print. These
// are the only signal handlers the program installs; a stop signal the process was started with ignored
// stays ignored. The handler touches only storage set aside beforehand, so it is safe at any moment.

#include <csignal>
#include <string>

namespace platform {

// Holds the file name at (relative to the folder open as folder, or to the working folder for AT_FDCWD)
// for removal on a stop, until released; -1 when it cannot be held (too long, or every place taken).
int HoldForStop(int folder, const std::string& name);
// The file is no longer the process's to remove (renamed, removed, or never made).
void ReleaseForStop(int hold);

// Keeps the stop signals from this thread while it lives, so that a file is made and held, or renamed
// or removed and released, in one step; a signal that came meanwhile is taken when it goes.
class StopsDeferred {
  public:
    StopsDeferred();
    ~StopsDeferred();
    StopsDeferred(const StopsDeferred&) = delete;
    StopsDeferred& operator=(const StopsDeferred&) = delete;

  private:
    sigset_t saved_;
};

}  // namespace platform
