#include "app/PlotFileType.h"

namespace {

// The name's last four characters in lower case, or empty: ".pdf" alone is a hidden file's name, not an
// extension.
std::string Ending(const std::string& name) {
    std::size_t slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.size() <= 4) return {};
    std::string ending = base.substr(base.size() - 4);
    for (char& c : ending)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ending;
}

}  // namespace

const char* PlotFileType(const std::string& name) {
    static const struct {
        const char* extension;
        const char* type;
    } types[] = {{".pdf", "PDF"}, {".svg", "SVG"}, {".png", "PNG"}};
    const std::string ending = Ending(name);
    for (const auto& t : types)
        if (ending == t.extension) return t.type;
    return nullptr;
}

const char* DataFileType(const std::string& name) { return Ending(name) == ".csv" ? "CSV" : nullptr; }
