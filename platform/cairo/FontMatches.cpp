#include "cairo/FontMatches.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "core/Environment.h"
#include "core/FileReplacement.h"

namespace platform::cairo {
namespace {

constexpr const char* Header = "veltra font matches 1";

std::string Home() { return Env("HOME"); }

std::string XdgDir(const char* variable, const char* fallback) {
    std::string dir = Env(variable);
    if (!dir.empty() && dir[0] == '/') return dir;
    return Home().empty() ? std::string() : Home() + "/" + fallback;
}

// A path's state from its stat: it changes whenever the file or folder is written, replaced or removed.
std::string StatStamp(const std::string& path, bool found, const struct stat& st) {
    if (!found) return path + "=-;";
    char buf[160];
    std::snprintf(buf, sizeof buf, "=%lld.%09ld,%lld,%llu;", static_cast<long long>(st.st_mtim.tv_sec),
                  st.st_mtim.tv_nsec, static_cast<long long>(st.st_size),
                  static_cast<unsigned long long>(st.st_ino));
    return path + buf;
}

std::string PathStamp(const std::string& path) {
    struct stat st {};
    return StatStamp(path, !path.empty() && ::stat(path.c_str(), &st) == 0, st);
}

// A folder and each entry in it (what its links point at). The entries are read relative to the open
// folder: every start of a program that draws text stamps some seventy of them.
std::string FolderStamp(const std::string& folder) {
    std::string stamp = PathStamp(folder);
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (!dir) return stamp;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        struct stat st {};
        const bool found = ::fstatat(::dirfd(dir), name.c_str(), &st, 0) == 0;
        stamp += StatStamp(folder + "/" + name, found, st);
    }
    ::closedir(dir);
    return stamp;
}

// What fontconfig's answers depend on: its settings in the environment, its configuration, its
// caches and the font folders.
std::string ConfigurationStamp() {
    std::string stamp;
    for (const char* v : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                          "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "LANG", "LC_ALL", "LC_CTYPE"})
        stamp += std::string(v) + "=" + Env(v) + ";";
    const std::string config = XdgDir("XDG_CONFIG_HOME", ".config"),
                      cache = XdgDir("XDG_CACHE_HOME", ".cache"),
                      data = XdgDir("XDG_DATA_HOME", ".local/share");
    for (const std::string& f : {std::string("/etc/fonts/fonts.conf"), std::string("/etc/fonts/local.conf"),
                                 config + "/fontconfig/fonts.conf", Home() + "/.fonts.conf"})
        stamp += PathStamp(f);
    for (const std::string& d :
         {std::string("/etc/fonts/conf.d"), config + "/fontconfig/conf.d",
          std::string("/var/cache/fontconfig"), cache + "/fontconfig", std::string("/usr/share/fonts"),
          std::string("/usr/local/share/fonts"), data + "/fonts", Home() + "/.fonts"})
        stamp += FolderStamp(d);
    return stamp;
}

std::string CacheFile() {
    std::string cache = XdgDir("XDG_CACHE_HOME", ".cache");
    return cache.empty() ? std::string() : cache + "/veltra/font-matches";
}

std::string Key(const std::string& family, int weight) { return family + "\t" + std::to_string(weight); }

struct Kept {
    std::string fileStamp, pattern;
};

// The kept matches, read once a run; none when the configuration is not as it was.
class Matches {
  public:
    Matches() : stamp_(ConfigurationStamp()), file_(CacheFile()) {
        if (file_.empty()) return;
        std::ifstream in(file_);
        std::string header, stamp;
        if (!std::getline(in, header) || header != Header || !std::getline(in, stamp) || stamp != stamp_)
            return;
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            std::string family, weight, fileStamp, pattern;
            if (std::getline(fields, family, '\t') && std::getline(fields, weight, '\t') &&
                std::getline(fields, fileStamp, '\t') && std::getline(fields, pattern))
                kept_[family + "\t" + weight] = Kept{fileStamp, pattern};
        }
    }

    FcPattern* Find(const std::string& key) const {
        auto it = kept_.find(key);
        if (it == kept_.end()) return nullptr;
        FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(it->second.pattern.c_str()));
        if (!p) return nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch ||
            PathStamp(reinterpret_cast<const char*>(file)) != it->second.fileStamp) {
            FcPatternDestroy(p);
            return nullptr;
        }
        return p;
    }

    void Keep(const std::string& key, FcPattern* match) {
        FcChar8* file = nullptr;
        FcChar8* text = FcNameUnparse(match);
        if (!text || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
            std::free(text);
            return;
        }
        std::string pattern = reinterpret_cast<const char*>(text);
        std::free(text);
        if (pattern.find_first_of("\t\n") != std::string::npos) return;
        kept_[key] = Kept{PathStamp(reinterpret_cast<const char*>(file)), pattern};
        Write();
    }

  private:
    // Replaced whole, so a reader never sees half of it; a cache that cannot be written is only not kept.
    void Write() const {
        if (file_.empty()) return;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), ec);
        std::string text = std::string(Header) + "\n" + stamp_ + "\n";
        for (const auto& [key, kept] : kept_)
            text += key + "\t" + kept.fileStamp + "\t" + kept.pattern + "\n";
        ReplaceFile(file_, text);
    }

    std::string stamp_, file_;
    std::map<std::string, Kept> kept_;
};

}  // namespace

FcPattern* MatchFont(const std::string& family, int weight, void (*prepare)(FcPattern*)) {
    static Matches matches;
    const std::string key = Key(family, weight);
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
