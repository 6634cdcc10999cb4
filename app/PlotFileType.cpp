#include "app/PlotFileType.h"

const char* PlotFileType(const std::string& name) {
    static const struct {
        const char* extension;
        const char* type;
    } types[] = {{".pdf", "PDF"}, {".svg", "SVG"}, {".png", "PNG"}};
    std::size_t slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.size() <= 4) return nullptr;  // ".pdf" alone is a hidden file's name, not an extension
    std::string ending = base.substr(base.size() - 4);
    for (char& c : ending)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& t : types)
        if (ending == t.extension) return t.type;
    return nullptr;
}
