#pragma once
// The driver's plot commands: one drawing pass into the recording surface, written as JSON.

#include <ostream>
#include <string>

namespace drive {
void RecordPlot(const std::string& file, bool large, std::ostream& answers);
}
