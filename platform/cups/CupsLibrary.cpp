#include "cups/CupsLibrary.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>

#include "core/base/Errors.h"
#include "pm/dev.h"

namespace platform::cups {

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
#define VELTRA_CUPS_FIND(name) find(#name, cups.name)
    VELTRA_CUPS_FIND(cupsDoRequest);
    VELTRA_CUPS_FIND(cupsEncryption);
    VELTRA_CUPS_FIND(cupsGetResponse);
    VELTRA_CUPS_FIND(cupsLastError);
    VELTRA_CUPS_FIND(cupsSendRequest);
    VELTRA_CUPS_FIND(cupsServer);
    VELTRA_CUPS_FIND(cupsSetPasswordCB2);
    VELTRA_CUPS_FIND(cupsUser);
    VELTRA_CUPS_FIND(cupsWriteRequestData);
    VELTRA_CUPS_FIND(httpAddrFreeList);
    VELTRA_CUPS_FIND(httpAddrGetList);
    VELTRA_CUPS_FIND(httpAssembleURIf);
    VELTRA_CUPS_FIND(httpClose);
    VELTRA_CUPS_FIND(httpConnect2);
    VELTRA_CUPS_FIND(httpError);
    VELTRA_CUPS_FIND(httpFlushWrite);
    VELTRA_CUPS_FIND(httpGetFd);
    VELTRA_CUPS_FIND(httpGetStatus);
    VELTRA_CUPS_FIND(httpSeparateURI);
    VELTRA_CUPS_FIND(httpSetTimeout);
    VELTRA_CUPS_FIND(ippAddString);
    VELTRA_CUPS_FIND(ippAddStrings);
    VELTRA_CUPS_FIND(ippDelete);
    VELTRA_CUPS_FIND(ippErrorString);
    VELTRA_CUPS_FIND(ippFindAttribute);
    VELTRA_CUPS_FIND(ippGetBoolean);
    VELTRA_CUPS_FIND(ippGetCollection);
    VELTRA_CUPS_FIND(ippGetInteger);
    VELTRA_CUPS_FIND(ippGetStatusCode);
    VELTRA_CUPS_FIND(ippGetString);
    VELTRA_CUPS_FIND(ippLength);
    VELTRA_CUPS_FIND(ippNewRequest);
    VELTRA_CUPS_FIND(ippPort);
    VELTRA_CUPS_FIND(pwgMediaForPWG);
#undef VELTRA_CUPS_FIND
    // A member added to the table and not looked up above would be called as null.
    static_assert(sizeof(CupsLibrary) == 34 * sizeof(void (*)()), "look up every function of the table");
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
    static const Loaded loaded = Load();
    // Without its library the print service cannot be had, as when it does not run.
    if (!loaded.ok) NoteError(PMERR_SPL_SPOOLER_NOT_RUNNING, loaded.failure);
    return loaded.ok ? &loaded.table : nullptr;
}

}  // namespace platform::cups
