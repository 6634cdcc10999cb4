#pragma once
// The architecture boundary, read from the #include lines of the sources:
// - each library's headers only where its platform folder is: Qt and X in
//   platform/qt, CUPS in platform/cups, cairo, fontconfig and FreeType in those
//   and platform/cairo; they are in the default include path, so the compiler
//   would not stop it;
// - the program's own folders include only the platform's face ("pm/…"), the
//   folders below them and the standard library;
// - the platform's parts include only the parts below them:
//   face < core < cairo < cups < qt < testing, and the core's folders likewise:
//   base < prf < win < gpi < dev; no file of the platform lies beside its folders.

#include <filesystem>
#include <string>
#include <vector>

namespace boundary {

struct Violation {
    std::string file;  // relative to the source folder
    int line;
    std::string include;  // as written, with its delimiters
    std::string rule;
};

// A folder the rules cover and its place in the order of layers. A file may include its own
// folder and the folders of lower rank on its side (program or platform); the program reaches the
// platform only through the face.
struct Layer {
    std::string folder;  // relative to the source folder
    std::string prefix;  // how an include names it without the folder ("pm/…", "core/win/…")
    int rank;
    bool program;
};
extern const std::vector<Layer> Layers;

// Checks one file. relative is its path under the source folder ("console/Console.cpp");
// siblings are the names of the files beside it, which a bare quoted include may name.
std::vector<Violation> CheckFile(const std::string& relative, const std::string& text,
                                 const std::vector<std::string>& siblings = {});

// Every source and header file under the covered folders; scanned counts the files read.
std::vector<Violation> CheckTree(const std::filesystem::path& sourceDir, int& scanned);

// The folders and files the rules name, relative to the source folder: a stale name would make a rule
// silently cover nothing.
std::vector<std::string> NamedPaths();
// The files the quoted includes of a text name in the covered folders, relative to the source folder
// ("core/win/Queue.h" is platform/core/win/Queue.h).
std::vector<std::string> IncludedPaths(const std::string& text);

}  // namespace boundary
