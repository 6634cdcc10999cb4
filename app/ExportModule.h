#pragma once
// The export module's one entry: the launcher loads the module into its own process and calls it for the
// runs that need no window (--export, --totals), so such a run starts one program, not two.

#define VELTRA_WINDOWLESS_ENTRY VeltraWindowlessMain
#define VELTRA_NAME_TEXT_(name) #name
#define VELTRA_NAME_TEXT(name) VELTRA_NAME_TEXT_(name)

// Runs the command line's windowless work and gives the process's exit code.
extern "C" __attribute__((visibility("default"))) int VELTRA_WINDOWLESS_ENTRY(int argc, char** argv);

using WindowlessEntry = decltype(&VELTRA_WINDOWLESS_ENTRY);
// The name the launcher looks the entry up by.
inline constexpr const char* WindowlessEntryName = VELTRA_NAME_TEXT(VELTRA_WINDOWLESS_ENTRY);
