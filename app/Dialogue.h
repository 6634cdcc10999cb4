#pragma once
// The dialogue: a loop of cycles. It never returns: quitting ends the process through Shutdown.

[[noreturn]] void RunDialogue();
