#include "cairo/FontMatches.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "core/base/Environment.h"
#include "core/prf/FileReplacement.h"
#include "core/prf/SmallFile.h"

namespace platform::cairo {
namespace {

constexpr const char* Header = "veltra font matches 2";
// A few hundred stamped paths and three patterns fill some tens of KB; a larger file is not a cache of
// ours and is neither read nor written.
constexpr std::size_t MaxCacheFile = 1 << 20;

// A relative path names no folder of the user's: the base directory rule ignores it.
std::string Absolute(std::string path) { return !path.empty() && path[0] == '/' ? path : std::string(); }

std::string Home() { return Absolute(Env("HOME")); }

std::string XdgDir(const char* variable, const char* fallback) {
    if (std::string dir = Absolute(Env(variable)); !dir.empty()) return dir;
    return Home().empty() ? std::string() : Home() + "/" + fallback;
}

// A path's state: it changes whenever the file or folder is written, replaced, made or removed.
std::string State(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "-";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%lld.%09ld,%lld,%llu", static_cast<long long>(st.st_mtim.tv_sec),
                  st.st_mtim.tv_nsec, static_cast<long long>(st.st_size),
                  static_cast<unsigned long long>(st.st_ino));
    return buf;
}

// Whether a kept match's font may be opened: a FIFO or a device named by a crafted cache would hold or
// flood the font loader.
bool RegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Fontconfig's settings in the environment.
std::string EnvironmentLine() {
    std::string line = "env\t";
    for (const char* v : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                          "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "LANG", "LC_ALL", "LC_CTYPE"})
        line += std::string(v) + "=" + Env(v) + ";";
    return line + "\n";
}

void AddAll(std::vector<std::string>& paths, FcStrList* list) {
    if (!list) return;
    while (FcChar8* s = FcStrListNext(list)) paths.emplace_back(reinterpret_cast<const char*>(s));
    FcStrListDone(list);
}

// What fontconfig's answers rest on, once it has read its configuration: every configuration file and
// folder it read and the folder each lies in (an include that was missing appears there), its configured
// and scanned font folders and its cache folders, and the user's configuration places that it reads
// once they exist. One "stamp" line each; none when a path cannot be named in the cache or is relative
// (it would depend on the working folder).
std::optional<std::string> ConfigurationStamps() {
    FcConfig* config = FcConfigGetCurrent();
    std::vector<std::string> paths;
    AddAll(paths, FcConfigGetConfigFiles(config));
    for (std::size_t i = 0, read = paths.size(); i < read; ++i)
        paths.push_back(std::filesystem::path(paths[i]).parent_path().string());
    AddAll(paths, FcConfigGetConfigDirs(config));
    AddAll(paths, FcConfigGetFontDirs(config));
    AddAll(paths, FcConfigGetCacheDirs(config));
    if (const std::string config = XdgDir("XDG_CONFIG_HOME", ".config"); !config.empty())
        paths.insert(paths.end(), {config + "/fontconfig/fonts.conf", config + "/fontconfig/conf.d"});
    if (!Home().empty()) paths.insert(paths.end(), {Home() + "/.fonts.conf", Home() + "/.fonts.conf.d"});

    std::string lines;
    std::set<std::string> seen;
    for (const std::string& path : paths) {
        if (Absolute(path).empty() || path.find_first_of("\t\n") != std::string::npos) return std::nullopt;
        if (seen.insert(path).second) lines += "stamp\t" + path + "\t" + State(path) + "\n";
    }
    return lines;
}

std::string CacheFile() {
    std::string cache = XdgDir("XDG_CACHE_HOME", ".cache");
    return cache.empty() ? std::string() : cache + "/veltra/font-matches";
}

std::string Key(const std::string& family, int weight) { return family + "\t" + std::to_string(weight); }

// The cache's last line, over everything before it: a byte changed anywhere makes the whole cache unread.
std::string SumLine(std::string_view text) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "sum\t%08lx\n",
                  crc32_z(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
    return buf;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos; line.remove_prefix(tab + 1))
        fields.push_back(line.substr(0, tab));
    fields.push_back(line);
    return fields;
}

struct Kept {
    std::string fileState, pattern;
};

// The kept matches, read once a run; none when the cache is damaged or anything stamped changed.
class Matches {
  public:
    Matches() : file_(CacheFile()) {
        if (!file_.empty()) Read();
    }

    FcPattern* Find(const std::string& key) const {
        auto it = kept_.find(key);
        if (it == kept_.end()) return nullptr;
        FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(it->second.pattern.c_str()));
        if (!p) return nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch ||
            !RegularFile(reinterpret_cast<const char*>(file)) ||
            State(reinterpret_cast<const char*>(file)) != it->second.fileState) {
            FcPatternDestroy(p);
            return nullptr;
        }
        return p;
    }

    // Called after a fresh match, so fontconfig has read its configuration and can say what it read.
    void Keep(const std::string& key, FcPattern* match) {
        if (!stamped_) {
            stamped_ = true;
            stamps_ = ConfigurationStamps();
            // Matches kept under other stamps are not known to hold now.
            if (stamps_ != readStamps_) kept_.clear();
        }
        FcChar8* file = nullptr;
        FcChar8* text = FcNameUnparse(match);
        if (!stamps_ || !text || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
            std::free(text);
            return;
        }
        std::string pattern = reinterpret_cast<const char*>(text);
        std::free(text);
        if (pattern.find_first_of("\t\n") != std::string::npos) return;
        kept_[key] = Kept{State(reinterpret_cast<const char*>(file)), pattern};
        Write();
    }

  private:
    // The cache is outside data: only a regular file within the bound whose sum holds, whose environment
    // is this one and whose every stamp still holds, is taken.
    void Read() {
        std::optional<std::string> text = ReadSmallFile(file_, MaxCacheFile);
        if (!text) return;
        std::string_view all = *text;
        const std::size_t last = all.rfind('\n', all.size() >= 2 ? all.size() - 2 : 0);
        if (all.empty() || all.back() != '\n' || last == std::string_view::npos ||
            all.substr(last + 1) != SumLine(all.substr(0, last + 1)))
            return;
        std::string_view body = all.substr(0, last + 1);
        std::string stamps;
        std::map<std::string, Kept> kept;
        bool header = false, environment = false;
        for (std::size_t eol; (eol = body.find('\n')) != std::string_view::npos;
             body.remove_prefix(eol + 1)) {
            const std::string_view line = body.substr(0, eol + 1);
            const std::vector<std::string_view> f = Fields(body.substr(0, eol));
            if (!header) {
                if (line != std::string(Header) + "\n") return;
                header = true;
            } else if (!environment) {
                if (line != EnvironmentLine()) return;
                environment = true;
            } else if (f.size() == 3 && f[0] == "stamp") {
                if (State(std::string(f[1])) != f[2]) return;
                stamps += line;
            } else if (f.size() == 5 && f[0] == "match") {
                kept[std::string(f[1]) + "\t" + std::string(f[2])] =
                    Kept{std::string(f[3]), std::string(f[4])};
            } else {
                return;
            }
        }
        readStamps_ = stamps;
        kept_ = std::move(kept);
    }

    // Replaced whole, so a reader never sees half of it; a cache that cannot be written is only not kept.
    void Write() const {
        if (file_.empty()) return;
        std::string text = std::string(Header) + "\n" + EnvironmentLine() + *stamps_;
        for (const auto& [key, kept] : kept_)
            text += "match\t" + key + "\t" + kept.fileState + "\t" + kept.pattern + "\n";
        text += SumLine(text);
        if (text.size() > MaxCacheFile) return;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), ec);
        ReplaceFile(file_, text);
    }

    std::string file_;
    std::optional<std::string> readStamps_, stamps_;
    bool stamped_ = false;
    std::map<std::string, Kept> kept_;
};

}  // namespace

FcPattern* MatchFont(const std::string& family, int weight, void (*prepare)(FcPattern*), bool fresh) {
    static Matches matches;
    const std::string key = Key(family, weight);
    if (!fresh)
        if (FcPattern* kept = matches.Find(key)) return kept;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    if (prepare) prepare(pattern);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match) matches.Keep(key, match);
    return match;
}

}  // namespace platform::cairo
