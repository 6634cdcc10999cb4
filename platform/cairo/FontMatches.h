#pragma once
// Fontconfig's font matches kept between runs. Reading fontconfig's whole configuration takes most of a
// short run's time (the command-line export), while its answer for the program's few faces rarely changes.
// A kept answer serves while the environment's fontconfig settings are the same and every path stamped
// when it was asked has the same state (modification time, size, inode, or its absence): each
// configuration file and folder fontconfig read and the folder holding each, the font folders it was
// configured with and scanned, its cache folders, the user's configuration places it would read once
// they exist, and the font file itself, which must be a regular file. A file that fontconfig would include
// only when it exists, in a folder where nothing it read lies, is not watched; a font file rewritten in place
// with its old time and size is caught only when cairo cannot load it (the caller then asks afresh). The
// cache, under $XDG_CACHE_HOME (else $HOME/.cache; neither when relative), is read only as a regular file
// within a bound, whole and with its sum intact; a damaged one, a FIFO or a link to a device in its place is
// replaced by a fresh one.

#include <fontconfig/fontconfig.h>

#include <string>

namespace platform::cairo {

// What FcFontMatch gives for the pattern that family and weight make after substitution (extra
// settings added by the caller through prepare); the caller destroys it. Null when nothing matches.
// fresh asks fontconfig even when a kept answer stands (one that proved unusable), and keeps the new one.
FcPattern* MatchFont(const std::string& family, int weight, void (*prepare)(FcPattern*), bool fresh = false);

}  // namespace platform::cairo
