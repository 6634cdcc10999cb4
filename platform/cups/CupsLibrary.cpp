#include "cups/CupsLibrary.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>

#include "core/base/Errors.h"
#include "pm/dev.h"

namespace platform::cups {

// Works byte by byte, so a two-byte UTF-8 letter becomes two question marks; a null text gives a
// fixed phrase.
std::string Printable(const char* text) {
    std::string out = text ? text : "unknown error";
    for (char& c : out)
        if (c < ' ' || c > '~') c = '?';
    return out;
}

namespace {

constexpr const char* LibraryName = "libcups.so.2";

struct Loaded {
    CupsLibrary table{};
    bool ok = false;
    std::string failure;  // why it cannot be used
};

Loaded Load() {
    Loaded loaded;
    void* library = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        loaded.failure = std::string("The print service library ") + LibraryName +
                         " cannot be loaded: " + Printable(dlerror()) + ".";
        return loaded;
    }
    const char* missing = nullptr;
    auto find = [&](const char* name, auto& slot) {
        if (missing) return;
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
        if (!slot) missing = name;
    };
    CupsLibrary& cups = loaded.table;
#define VELTRA_CUPS_FIND(name) find(#name, cups.name);
    VELTRA_CUPS_FUNCTIONS(VELTRA_CUPS_FIND)
#undef VELTRA_CUPS_FIND
    if (missing) {
        loaded.failure =
            std::string("The print service library ") + LibraryName + " lacks the function " + missing + ".";
        dlclose(library);
        return loaded;
    }
    // Kept for the rest of the run: the table points into it.
    loaded.ok = true;
    return loaded;
}

}  // namespace

const CupsLibrary* LoadCups() {
    // Runs once, even with several threads calling. A failure is kept too: later calls don't
    // retry, but each notes the error again.
    static const Loaded loaded = Load();
    // Without its library the print service cannot be had, as when it does not run.
    if (!loaded.ok) NoteError(PMERR_SPL_SPOOLER_NOT_RUNNING, loaded.failure);
    return loaded.ok ? &loaded.table : nullptr;
}

}  // namespace platform::cups
