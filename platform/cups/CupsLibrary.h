#pragma once
// libcups, loaded on the first print or printer lookup rather than at the start: it and the libraries only
// it needs (TLS, Kerberos, Avahi …) cost the first screen milliseconds and megabytes it has no use for. The
// spooler calls CUPS only through this table, whose types are the header's own; a function it lacks
// cannot be called, since the program does not link libcups.

#include <cups/cups.h>

#include <string>

namespace platform::cups {

struct CupsLibrary {
    decltype(&::cupsDoRequest) cupsDoRequest;
    decltype(&::cupsEncryption) cupsEncryption;
    decltype(&::cupsGetResponse) cupsGetResponse;
    decltype(&::cupsLastError) cupsLastError;
    decltype(&::cupsSendRequest) cupsSendRequest;
    decltype(&::cupsServer) cupsServer;
    decltype(&::cupsSetPasswordCB2) cupsSetPasswordCB2;
    decltype(&::cupsUser) cupsUser;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData;
    decltype(&::httpAddrFreeList) httpAddrFreeList;
    decltype(&::httpAddrGetList) httpAddrGetList;
    decltype(&::httpAssembleURIf) httpAssembleURIf;
    decltype(&::httpClose) httpClose;
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::httpError) httpError;
    decltype(&::httpFlushWrite) httpFlushWrite;
    decltype(&::httpGetFd) httpGetFd;
    decltype(&::httpGetStatus) httpGetStatus;
    decltype(&::httpSeparateURI) httpSeparateURI;
    decltype(&::httpSetTimeout) httpSetTimeout;
    decltype(&::ippAddString) ippAddString;
    decltype(&::ippAddStrings) ippAddStrings;
    decltype(&::ippDelete) ippDelete;
    decltype(&::ippErrorString) ippErrorString;
    decltype(&::ippFindAttribute) ippFindAttribute;
    decltype(&::ippGetBoolean) ippGetBoolean;
    decltype(&::ippGetCollection) ippGetCollection;
    decltype(&::ippGetInteger) ippGetInteger;
    decltype(&::ippGetStatusCode) ippGetStatusCode;
    decltype(&::ippGetString) ippGetString;
    decltype(&::ippLength) ippLength;
    decltype(&::ippNewRequest) ippNewRequest;
    decltype(&::ippPort) ippPort;
    decltype(&::pwgMediaForPWG) pwgMediaForPWG;
};

// The library, loaded by the first call; null when it, or one of the functions above, cannot be loaded.
// Then every call notes why, as the cause of a print that cannot be made, and tries no more.
const CupsLibrary* LoadCups();

// Words from outside (the loader's, the server's), kept to printable ASCII: the message box shows code
// page 437, and they may hold any byte. Null is "unknown error".
std::string Printable(const char* text);

}  // namespace platform::cups
