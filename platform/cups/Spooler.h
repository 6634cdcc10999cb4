#pragma once
// The CUPS spooler: queues and the default destination from the CUPS server, documents
// as one cairo PDF page each, submitted as one job; each print on one connection of its own
// within one deadline. Installed with the Qt backend.

#include <string>

namespace platform::cups {

// Makes the CUPS server the platform's spooler.
void InstallSpooler();

// The profile description of a queue, from its device URI, make-and-model and name:
// "port;CUPS.model;queue;;" with any ';' of the URI or the model made '_'.
std::string CupsDescription(const std::string& deviceUri, const std::string& makeAndModel,
                            const std::string& name);

}  // namespace platform::cups
