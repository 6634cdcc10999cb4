// libcups is loaded when the program first calls it (the first print or printer lookup), not at start: it and
// the 18 libraries only it needs (TLS, Kerberos, Avahi …) cost a few milliseconds and megabytes that the
// first screen has no use for. Each CUPS function the spooler calls is a small stub here, as a lazy PLT entry
// is: the first call looks the function up, and every call jumps to it with the caller's registers untouched
// (variadic ones included). A call the list lacks fails to link: add its name below.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

// clang-format off
#define VELTRA_CUPS_FUNCTIONS(X) \
    X(0, cupsAddOption) \
    X(1, cupsCopyDestInfo) \
    X(2, cupsDoRequest) \
    X(3, cupsEncryption) \
    X(4, cupsFreeDestInfo) \
    X(5, cupsFreeOptions) \
    X(6, cupsGetDestMediaDefault) \
    X(7, cupsPrintFile2) \
    X(8, cupsServer) \
    X(9, httpAssembleURIf) \
    X(10, httpClose) \
    X(11, httpConnect2) \
    X(12, httpSetTimeout) \
    X(13, ippAddString) \
    X(14, ippAddStrings) \
    X(15, ippDelete) \
    X(16, ippFindAttribute) \
    X(17, ippGetStatusCode) \
    X(18, ippGetString) \
    X(19, ippNewRequest) \
    X(20, ippPort) \
    X(21, cupsGetResponse) \
    X(22, cupsLastError) \
    X(23, cupsSendRequest) \
    X(24, cupsUser) \
    X(25, cupsWriteRequestData) \
    X(26, httpFlushWrite) \
    X(27, httpGetFd) \
    X(28, httpSeparateURI) \
    X(29, ippErrorString) \
    X(30, ippGetBoolean) \
    X(31, ippGetCollection) \
    X(32, ippGetInteger) \
    X(33, ippLength) \
    X(34, cupsGetDests2) \
    X(35, cupsFreeDests) \
    X(36, cupsGetDest) \
    X(37, cupsGetOption) \
    X(38, cupsLastErrorString) \
    X(39, pwgMediaForPWG)
// clang-format on

namespace {

#define VELTRA_CUPS_NAME(index, name) #name,
constexpr const char* kNames[] = {VELTRA_CUPS_FUNCTIONS(VELTRA_CUPS_NAME)};
#undef VELTRA_CUPS_NAME
constexpr unsigned kCount = sizeof kNames / sizeof kNames[0];

#define VELTRA_CUPS_CHECK(index, name) \
    static_assert(index < kCount && __builtin_strcmp(kNames[index], #name) == 0);
VELTRA_CUPS_FUNCTIONS(VELTRA_CUPS_CHECK)
#undef VELTRA_CUPS_CHECK

}  // namespace

// Where each stub jumps once its function is found.
extern "C" {
__attribute__((visibility("hidden"))) void* veltra_cups_slots[kCount] = {};
}

// Finds a function in libcups (loaded once) and keeps it for the stub's next call.
extern "C" __attribute__((visibility("hidden"), used)) void* veltra_cups_resolve(unsigned index) {
    static void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    void* f = library ? dlsym(library, kNames[index]) : nullptr;
    if (!f) {
        // The package depends on libcups2: without it, or with one that lacks a function, nothing can print.
        std::fprintf(stderr, "veltra: %s from libcups.so.2 cannot be loaded: %s\n", kNames[index], dlerror());
        std::abort();
    }
    __atomic_store_n(&veltra_cups_slots[index], f, __ATOMIC_RELEASE);
    return f;
}

#if !defined(__x86_64__)
#error "the CUPS stubs are written for x86-64"
#endif

// The stub: jump to the function when it is known, else to the resolver with its index in r11.
#define VELTRA_CUPS_STUB(index, name)    \
    ".globl " #name                      \
    "\n"                                 \
    ".type " #name ", @function\n" #name \
    ":\n"                                \
    "  movq veltra_cups_slots+8*" #index \
    "(%rip), %r11\n"                     \
    "  testq %r11, %r11\n"               \
    "  jz 1f\n"                          \
    "  jmp *%r11\n"                      \
    "1: movl $" #index                   \
    ", %r11d\n"                          \
    "  jmp veltra_cups_lazy\n"           \
    ".size " #name ", .-" #name "\n"

// The resolver's entry keeps every argument register (and al, the vector count of a variadic call) across
// the lookup, then jumps to the function as if it had been called directly.
asm(".text\n"
    ".p2align 4\n"
    ".type veltra_cups_lazy, @function\n"
    "veltra_cups_lazy:\n"
    "  pushq %rbp\n"
    "  movq %rsp, %rbp\n"
    "  subq $208, %rsp\n"
    "  movq %rdi, 0(%rsp)\n"
    "  movq %rsi, 8(%rsp)\n"
    "  movq %rdx, 16(%rsp)\n"
    "  movq %rcx, 24(%rsp)\n"
    "  movq %r8, 32(%rsp)\n"
    "  movq %r9, 40(%rsp)\n"
    "  movq %rax, 48(%rsp)\n"
    "  movdqu %xmm0, 64(%rsp)\n"
    "  movdqu %xmm1, 80(%rsp)\n"
    "  movdqu %xmm2, 96(%rsp)\n"
    "  movdqu %xmm3, 112(%rsp)\n"
    "  movdqu %xmm4, 128(%rsp)\n"
    "  movdqu %xmm5, 144(%rsp)\n"
    "  movdqu %xmm6, 160(%rsp)\n"
    "  movdqu %xmm7, 176(%rsp)\n"
    "  movl %r11d, %edi\n"
    "  call veltra_cups_resolve\n"
    "  movq %rax, %r11\n"
    "  movq 0(%rsp), %rdi\n"
    "  movq 8(%rsp), %rsi\n"
    "  movq 16(%rsp), %rdx\n"
    "  movq 24(%rsp), %rcx\n"
    "  movq 32(%rsp), %r8\n"
    "  movq 40(%rsp), %r9\n"
    "  movq 48(%rsp), %rax\n"
    "  movdqu 64(%rsp), %xmm0\n"
    "  movdqu 80(%rsp), %xmm1\n"
    "  movdqu 96(%rsp), %xmm2\n"
    "  movdqu 112(%rsp), %xmm3\n"
    "  movdqu 128(%rsp), %xmm4\n"
    "  movdqu 144(%rsp), %xmm5\n"
    "  movdqu 160(%rsp), %xmm6\n"
    "  movdqu 176(%rsp), %xmm7\n"
    "  leave\n"
    "  jmp *%r11\n"
    ".size veltra_cups_lazy, .-veltra_cups_lazy\n" VELTRA_CUPS_FUNCTIONS(VELTRA_CUPS_STUB));
