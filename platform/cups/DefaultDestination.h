#pragma once
// The default destination as it is set on this machine, in libcups's own order, the one `lp` and
// `lpstat -d` follow: the LPDEST variable, then PRINTER (unless it is "lp"), then the first Default line
// of ~/.cups/lpoptions, then that of the system-wide lpoptions in CUPS's server root (/etc/cups, or
// CUPS_SERVERROOT). Read here rather than by libcups, whose reader blocks on a FIFO; the server's own
// default comes last, asked on the print's connection.

#include <optional>
#include <string>
#include <string_view>

namespace platform::cups {

// The destination named (empty when a variable is set to nothing: no destination, as for lp); none when
// nothing on this machine names one.
std::optional<std::string> LocalDefaultDestination();

// The queue the first Default line of an lpoptions text names (its instance left out); empty when none
// does.
std::string LpoptionsDefault(std::string_view text);

}  // namespace platform::cups
