#include "tests/support/Scenario.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace scenario {

std::string Result::Value(const std::string& name) const {
    std::string prefix = name + ": ";
    std::string value;
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) value = l.substr(prefix.size());
    return value;
}

std::vector<std::string> Result::Starting(const std::string& prefix) const {
    std::vector<std::string> v;
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) v.push_back(l);
    return v;
}

namespace {
std::string LastRow(const std::vector<std::string>& lines, const std::string& word, int n) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%s %02d: ", word.c_str(), n);
    std::string value;
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) value = l.substr(std::strlen(prefix));
    return value;
}
}  // namespace

std::string Result::Row(int n) const { return LastRow(lines, "row", n); }
std::string Result::ShownRow(int n) const { return LastRow(lines, "shown", n); }

std::string TempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/veltra-" + std::to_string(getpid()) + "-" + name;
}

Result Run(const std::string& script, const std::map<std::string, std::string>& env) {
    std::string scriptFile = TempPath("script.txt"), outFile = TempPath("answers.txt");
    {
        std::ofstream s(scriptFile);
        s << script;
    }
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        std::string key = kv.substr(0, kv.find('='));
        if (!env.count(key)) envStrings.push_back(kv);
    }
    envStrings.push_back("QT_QPA_PLATFORM=offscreen");
    for (const auto& [k, v] : env) {
        if (k == "QT_QPA_PLATFORM") envStrings.pop_back();
        envStrings.push_back(k + "=" + v);
    }
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, scriptFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char path[] = VELTRA_DRIVE;
    char* argv[] = {path, nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, path, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start veltra-drive");
    int status = 0;
    waitpid(pid, &status, 0);
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(outFile);
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    std::remove(scriptFile.c_str());
    std::remove(outFile.c_str());
    return r;
}

bool Image::Dark(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return p[0] + p[1] + p[2] < 3 * 128;
}

Image ReadPng(const std::string& file) {
    Image img;
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        img.width = cairo_image_surface_get_width(s);
        img.height = cairo_image_surface_get_height(s);
        int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        img.rgb.resize(static_cast<std::size_t>(img.width) * img.height * 3);
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                std::uint32_t px;
                std::memcpy(&px, data + static_cast<std::size_t>(y) * stride + x * 4, 4);
                unsigned char* out = &img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
                out[0] = (px >> 16) & 0xFF;
                out[1] = (px >> 8) & 0xFF;
                out[2] = px & 0xFF;
            }
        }
    }
    cairo_surface_destroy(s);
    return img;
}

}  // namespace scenario
