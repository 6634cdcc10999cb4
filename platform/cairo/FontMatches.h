#pragma once
// Fontconfig's font matches kept between runs. Reading fontconfig's whole configuration takes most
// of a short run's time (the command-line export), while its answer for the program's few faces
// rarely changes: a kept answer serves as long as the configuration, fontconfig's caches, the font
// folders and the font file are exactly as they were when it was asked.

#include <fontconfig/fontconfig.h>

#include <string>

namespace platform::cairo {

// What FcFontMatch gives for the pattern that family and weight make after substitution (extra
// settings added by the caller through prepare); the caller destroys it. Null when nothing matches.
FcPattern* MatchFont(const std::string& family, int weight, void (*prepare)(FcPattern*));

}  // namespace platform::cairo
