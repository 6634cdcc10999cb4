#pragma once
// The dialogue: a loop of cycles. Returns when the user asks to quit.

[[noreturn]] void RunDialogue();
