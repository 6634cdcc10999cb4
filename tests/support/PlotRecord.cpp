#include "tests/support/PlotRecord.h"

#include "app/Shared.h"

namespace drive {

void RecordPlot(const std::string&, bool, std::ostream& answers) {
    if (TextMode) {
        answers << "error: no plot\n";
        return;
    }
    answers << "error: no plot\n";
}

}  // namespace drive
