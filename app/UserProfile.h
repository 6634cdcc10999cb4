#pragma once
// The user's choices kept between runs, in the user profile under the program's name.

#include <string>

// The value kept for key, or empty when none is kept.
std::string KeptChoice(const char* key);
// Keeps value for key; a profile that cannot be written keeps nothing, and the program goes on as chosen.
void KeepChoice(const char* key, const std::string& value);
