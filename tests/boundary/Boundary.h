#pragma once
// The architecture boundary, read from the #include lines of the sources:
// - outside the Qt backend nothing includes a Qt, cairo, CUPS, fontconfig,
//   FreeType or X header, since those are in the default include path and the
//   compiler would not stop it;
// - the program's own folders include only the platform's face ("pm/…"), each
//   other's headers and the standard library.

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

// Folders the rules cover, relative to the source folder.
extern const std::vector<std::string> ProgramFolders;   // both rules
extern const std::vector<std::string> PlatformFolders;  // the first rule only

// Checks one file. relative is its path under the source folder ("console/Console.cpp");
// siblings are the names of the files beside it, which a bare quoted include may name.
std::vector<Violation> CheckFile(const std::string& relative, const std::string& text,
                                 const std::vector<std::string>& siblings = {});

// Every source and header file under the covered folders; scanned counts the files read.
std::vector<Violation> CheckTree(const std::filesystem::path& sourceDir, int& scanned);

}  // namespace boundary
