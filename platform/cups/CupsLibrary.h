#pragma once
// libcups, loaded on the first print or printer lookup rather than at the start: it and the libraries only
// it needs (TLS, Kerberos, Avahi …) cost the first screen milliseconds and megabytes it has no use for. The
// spooler calls CUPS only through this table, whose types are the header's own; a function it lacks
// cannot be called, since the program does not link libcups.

#include <cups/cups.h>

#include <string>

namespace platform::cups {

// Every libcups function the spooler calls, in one list: the table's members and their lookups are both
// made from it.
#define VELTRA_CUPS_FUNCTIONS(F) \
    F(cupsDoRequest)             \
    F(cupsEncryption)            \
    F(cupsGetResponse)           \
    F(cupsLastError)             \
    F(cupsSendRequest)           \
    F(cupsServer)                \
    F(cupsSetPasswordCB2)        \
    F(cupsUser)                  \
    F(cupsWriteRequestData)      \
    F(httpAddrFreeList)          \
    F(httpAddrGetList)           \
    F(httpAssembleURIf)          \
    F(httpClose)                 \
    F(httpConnect2)              \
    F(httpError)                 \
    F(httpFlushWrite)            \
    F(httpGetFd)                 \
    F(httpGetStatus)             \
    F(httpSeparateURI)           \
    F(httpSetTimeout)            \
    F(ippAddString)              \
    F(ippAddStrings)             \
    F(ippDelete)                 \
    F(ippErrorString)            \
    F(ippFindAttribute)          \
    F(ippGetBoolean)             \
    F(ippGetCollection)          \
    F(ippGetInteger)             \
    F(ippGetStatusCode)          \
    F(ippGetString)              \
    F(ippLength)                 \
    F(ippNewRequest)             \
    F(ippPort)                   \
    F(pwgMediaForPWG)

struct CupsLibrary {
#define VELTRA_CUPS_MEMBER(name) decltype(&::name) name;
    VELTRA_CUPS_FUNCTIONS(VELTRA_CUPS_MEMBER)
#undef VELTRA_CUPS_MEMBER
};

// The library, loaded by the first call; null when it, or one of the functions above, cannot be loaded.
// Then every call notes why, as the cause of a print that cannot be made, and tries no more.
const CupsLibrary* LoadCups();

// Words from outside (the loader's, the server's), kept to printable ASCII: the message box shows code
// page 437, and they may hold any byte. Null is "unknown error".
std::string Printable(const char* text);

}  // namespace platform::cups
