#include "Boundary.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace boundary {

const std::vector<Layer> Layers = {
    // The program: each folder sees only the folders below it.
    {"numerics", "numerics", 0, true},
    {"shared", "shared", 1, true},
    {"console", "console", 2, true},
    {"graph", "graph", 2, true},
    {"print", "print", 3, true},
    {"app", "app", 4, true},
    // The platform: face < core < cairo < the spooler < the window backend < test support. The core in its
    // folders: the shared basics < profiles and files < windows and the queue < presentation spaces <
    // devices.
    {"platform/include/pm", "pm", 0, false},
    {"platform/core/base", "core/base", 1, false},
    {"platform/core/prf", "core/prf", 2, false},
    {"platform/core/win", "core/win", 3, false},
    {"platform/core/gpi", "core/gpi", 4, false},
    {"platform/core/dev", "core/dev", 5, false},
    {"platform/cairo", "cairo", 6, false},
    {"platform/cups", "cups", 7, false},
    {"platform/qt", "qt", 8, false},
    {"platform/testing", "testing", 9, false},
};

namespace {

// The C++ standard library's headers (C++23's included, and the C library's in both spellings).
const std::set<std::string> StandardHeaders = {
    "algorithm",
    "any",
    "array",
    "atomic",
    "barrier",
    "bit",
    "bitset",
    "charconv",
    "chrono",
    "codecvt",
    "compare",
    "complex",
    "concepts",
    "condition_variable",
    "coroutine",
    "deque",
    "exception",
    "execution",
    "expected",
    "filesystem",
    "flat_map",
    "flat_set",
    "format",
    "forward_list",
    "fstream",
    "functional",
    "future",
    "generator",
    "initializer_list",
    "iomanip",
    "ios",
    "iosfwd",
    "iostream",
    "istream",
    "iterator",
    "latch",
    "limits",
    "list",
    "locale",
    "map",
    "mdspan",
    "memory",
    "memory_resource",
    "mutex",
    "new",
    "numbers",
    "numeric",
    "optional",
    "ostream",
    "print",
    "queue",
    "random",
    "ranges",
    "ratio",
    "regex",
    "scoped_allocator",
    "semaphore",
    "set",
    "shared_mutex",
    "source_location",
    "span",
    "spanstream",
    "sstream",
    "stack",
    "stacktrace",
    "stdexcept",
    "stdfloat",
    "stop_token",
    "streambuf",
    "string",
    "string_view",
    "strstream",
    "syncstream",
    "system_error",
    "thread",
    "tuple",
    "type_traits",
    "typeindex",
    "typeinfo",
    "unordered_map",
    "unordered_set",
    "utility",
    "valarray",
    "variant",
    "vector",
    "version",
    "cassert",
    "ccomplex",
    "cctype",
    "cerrno",
    "cfenv",
    "cfloat",
    "cinttypes",
    "ciso646",
    "climits",
    "clocale",
    "cmath",
    "csetjmp",
    "csignal",
    "cstdalign",
    "cstdarg",
    "cstdbool",
    "cstddef",
    "cstdint",
    "cstdio",
    "cstdlib",
    "cstring",
    "ctgmath",
    "ctime",
    "cuchar",
    "cwchar",
    "cwctype",
    "assert.h",
    "complex.h",
    "ctype.h",
    "errno.h",
    "fenv.h",
    "float.h",
    "inttypes.h",
    "iso646.h",
    "limits.h",
    "locale.h",
    "math.h",
    "setjmp.h",
    "signal.h",
    "stdalign.h",
    "stdarg.h",
    "stdbool.h",
    "stddef.h",
    "stdint.h",
    "stdio.h",
    "stdlib.h",
    "string.h",
    "tgmath.h",
    "time.h",
    "uchar.h",
    "wchar.h",
    "wctype.h",
};

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The layer a file lies in, or null for a file no rule covers.
const Layer* LayerOfFile(const std::string& relative) {
    for (const Layer& l : Layers)
        if (StartsWith(relative, l.folder + "/")) return &l;
    return nullptr;
}

// The layer a quoted include names ("console/Console.h", "platform/core/base/Core.h", "pm/win.h"), or null.
const Layer* LayerOfInclude(const std::string& name) {
    for (const Layer& l : Layers) {
        if (StartsWith(name, l.folder + "/")) return &l;
        if (!l.program && StartsWith(name, l.prefix + "/")) return &l;
    }
    return nullptr;
}

// The libraries whose headers only some platform folders may include.
enum Library : unsigned { Toolkit = 1, Drawing = 2, Spooling = 4, Display = 8 };

// The library a header belongs to, or 0 for one of none of them.
unsigned LibraryOf(const std::string& name, bool angled) {
    // <QWidget>, <QtCore/…>, <qpa/…>, and Qt's lower-case headers (<qglobal.h>): no standard header begins
    // with q.
    if (!name.empty() && (name[0] == 'Q' || (angled && name[0] == 'q'))) return Toolkit;
    static const std::pair<const char*, Library> prefixes[] = {
        {"cairo", Drawing},      {"fontconfig/", Drawing}, {"ft2build.h", Drawing}, {"freetype/", Drawing},
        {"freetype2/", Drawing}, {"cups/", Spooling},      {"X11/", Display},       {"xcb/", Display}};
    for (const auto& [prefix, library] : prefixes)
        if (StartsWith(name, prefix)) return library;
    return 0;
}

// What each platform folder may include of those libraries: cairo draws, the spooler prints onto cairo's
// pages, the window backend shows cairo's pixels; nothing else sees any of them.
const std::pair<const char*, unsigned> LibraryGrants[] = {{"platform/cairo", Drawing},
                                                          {"platform/cups", Drawing | Spooling},
                                                          {"platform/qt", Toolkit | Drawing | Display},
                                                          {"platform/testing", Toolkit | Drawing | Display}};

unsigned LibrariesOf(const std::string& folder) {
    for (const auto& [granted, libraries] : LibraryGrants)
        if (folder == granted) return libraries;
    return 0;
}

std::string LibraryRule(unsigned library) {
    switch (library) {
        case Toolkit:
            return "a Qt header outside platform/qt";
        case Drawing:
            return "a cairo, fontconfig or FreeType header outside the platform's drawing folders";
        case Spooling:
            return "a CUPS header outside platform/cups";
        default:
            return "a display header outside platform/qt";
    }
}

// The C library's headers beyond the standard's that the program may use: the floating-point control
// word beside <fenv.h>, for the launcher alone the calls that start the windowed program and load the
// export module, and for the extended type alone MPFR, which rounds as the x87 does where long double is
// another format. A grant without a file holds for every file.
const std::pair<const char*, const char*> SystemHeaderGrants[] = {{nullptr, "fpu_control.h"},
                                                                  {"numerics/Extended.cpp", "mpfr.h"},
                                                                  {"app/Launch.cpp", "unistd.h"},
                                                                  {"app/Launch.cpp", "dlfcn.h"}};

bool SystemHeaderAllowed(const std::string& file, const std::string& name) {
    for (const auto& [granted, header] : SystemHeaderGrants)
        if (name == header && (!granted || file == granted)) return true;
    return false;
}

// The text with its comments blanked out, line breaks kept, so that a commented-out include is no include.
std::string WithoutComments(const std::string& text) {
    std::string out = text;
    enum { Code, Line, Block, Quote } state = Code;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i], next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
            case Code:
                if (c == '/' && next == '/')
                    state = Line, out[i] = ' ';
                else if (c == '/' && next == '*')
                    state = Block, out[i] = ' ', out[++i] = ' ';
                else if (c == '"')
                    state = Quote;
                break;
            case Line:
                if (c == '\n')
                    state = Code;
                else
                    out[i] = ' ';
                break;
            case Block:
                if (c == '*' && next == '/')
                    state = Code, out[i] = ' ', out[++i] = ' ';
                else if (c != '\n')
                    out[i] = ' ';
                break;
            case Quote:
                if (c == '\\')
                    ++i;
                else if (c == '"' || c == '\n')
                    state = Code;
                break;
        }
    }
    return out;
}

// True for a file under a folder that holds layers (platform/, platform/core/) but in none of them.
bool BesideTheLayers(const std::string& relative) {
    for (const Layer& l : Layers)
        for (std::size_t slash = l.folder.find('/'); slash != std::string::npos;
             slash = l.folder.find('/', slash + 1))
            if (StartsWith(relative, l.folder.substr(0, slash + 1))) return true;
    return false;
}

// Each include line of a text whose comments are blanked out: its number and what follows #include.
template <typename F>
void ForEachInclude(const std::string& text, F&& f) {
    static const std::regex include(R"re(^\s*#\s*include\s*(.*?)\s*$)re");
    std::istringstream in(WithoutComments(text));
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::smatch m;
        if (std::regex_match(line, m, include)) f(number, m[1].str());
    }
}

}  // namespace

std::vector<Violation> CheckFile(const std::string& relative, const std::string& text,
                                 const std::vector<std::string>& siblings) {
    std::vector<Violation> found;
    const Layer* self = LayerOfFile(relative);
    if (!self) {
        if (BesideTheLayers(relative))
            found.push_back({relative, 0, "", "a file of the platform in none of its folders"});
        return found;
    }
    const bool backend = LibrariesOf(self->folder) != 0;
    static const std::regex delimited(R"re(^(<([^>]*)>|"([^"]*)").*)re");
    ForEachInclude(text, [&](int number, const std::string& written) {
        std::smatch d;
        if (!std::regex_match(written, d, delimited)) {
            found.push_back({relative, number, written, "an include through a macro cannot be checked"});
            return;
        }
        const bool angled = d[2].matched;
        const std::string name = angled ? d[2].str() : d[3].str();
        const std::string shown = angled ? "<" + name + ">" : "\"" + name + "\"";
        auto violation = [&](const std::string& rule) { found.push_back({relative, number, shown, rule}); };
        // "cairo/Fonts.h" is the platform's folder, <cairo-pdf.h> and <cups/cups.h> the libraries'.
        const unsigned library = !angled && LayerOfInclude(name) ? 0 : LibraryOf(name, angled);
        if (library && !(LibrariesOf(self->folder) & library)) {
            violation(LibraryRule(library));
            return;
        }
        if (angled) {
            if ((self->program || self->prefix == "pm") && !library && !StandardHeaders.count(name) &&
                !SystemHeaderAllowed(relative, name))
                violation("the program and the face include only the standard library's angled headers");
            return;
        }
        if (library) return;
        const Layer* target = LayerOfInclude(name);
        if (!target) {
            // A header of the same folder, named without its folder.
            const bool sibling = name.find('/') == std::string::npos &&
                                 std::find(siblings.begin(), siblings.end(), name) != siblings.end();
            if (!sibling && (self->program || !backend))
                violation("an include that names no folder of the program or the platform");
            return;
        }
        if (target == self) return;
        // The face is the program's view of the platform; nothing else of the platform is.
        if (self->program != target->program && !(self->program && target->prefix == "pm")) {
            violation(self->program ? "the program sees the platform only through its face (pm/)"
                                    : "the platform never includes the program");
        } else if (target->rank >= self->rank) {
            violation(target->rank == self->rank
                          ? "a sideways include between folders of one level"
                          : "an upward include: " + self->folder + " is below " + target->folder);
        }
    });
    return found;
}

std::vector<Violation> CheckTree(const std::filesystem::path& sourceDir, int& scanned) {
    namespace fs = std::filesystem;
    static const std::set<std::string> extensions = {".h",   ".hh",  ".hpp", ".hxx", ".c",  ".cc",
                                                     ".cpp", ".cxx", ".ipp", ".inl", ".tpp"};
    // The layers' top folders whole, so that a file beside the layers (platform/core/X.cpp) is read too.
    std::set<std::string> tops;
    for (const Layer& layer : Layers) tops.insert(layer.folder.substr(0, layer.folder.find('/')));
    std::vector<Violation> found;
    scanned = 0;
    for (const std::string& top : tops) {
        if (!fs::is_directory(sourceDir / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(sourceDir / top)) {
            if (!entry.is_regular_file() || !extensions.count(entry.path().extension().string())) continue;
            std::vector<std::string> siblings;
            for (const auto& s : fs::directory_iterator(entry.path().parent_path()))
                siblings.push_back(s.path().filename().string());
            std::ifstream file(entry.path());
            std::ostringstream text;
            text << file.rdbuf();
            ++scanned;
            const auto v =
                CheckFile(fs::relative(entry.path(), sourceDir).generic_string(), text.str(), siblings);
            found.insert(found.end(), v.begin(), v.end());
        }
    }
    return found;
}

std::vector<std::string> NamedPaths() {
    std::vector<std::string> paths;
    for (const Layer& l : Layers) paths.push_back(l.folder);
    for (const auto& [folder, libraries] : LibraryGrants) paths.push_back(folder);
    for (const auto& [file, header] : SystemHeaderGrants)
        if (file) paths.push_back(file);
    return paths;
}

std::vector<std::string> IncludedPaths(const std::string& text) {
    std::vector<std::string> paths;
    static const std::regex quoted(R"re(^"([^"]*)".*)re");
    ForEachInclude(text, [&](int, const std::string& written) {
        std::smatch q;
        if (!std::regex_match(written, q, quoted)) return;
        const std::string name = q[1];
        const Layer* l = LayerOfInclude(name);
        if (!l) return;
        paths.push_back(StartsWith(name, l->folder + "/") ? name : l->folder + name.substr(l->prefix.size()));
    });
    return paths;
}

}  // namespace boundary
