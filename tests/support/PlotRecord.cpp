/*
 * Answers a plot command with the number of records drawn, or with an error in text mode or when
 * the file cannot be written.
 */
#include "tests/support/PlotRecord.h"

#include <fstream>

#include "graph/DrawPlot.h"
#include "platform/core/gpi/Recording.h"
#include "shared/Shared.h"

namespace drive {

void RecordPlot(const std::string& file, bool large, std::ostream& answers) {
    if (TextMode) {
        answers << "error: no plot\n";
        return;
    }
    // One pass at the current client size, into a recording instead of the window.
    platform::Recording recording(ClientWidth, ClientHeight);
    HPS hps = platform::CreateRecordingPS(recording);
    // Kept aside because large changes these globals for this pass only; the program must go on
    // with its own values.
    bool printing = Printing, largePrint = LargePrint;
    if (large) Printing = LargePrint = true;
    DrawPlot(hps);
    Printing = printing;
    LargePrint = largePrint;
    platform::DestroyRecordingPS(hps);

    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    recording.WriteJson(out);
    out.close();
    // Tested after close, so a failure in the last flush counts too.
    if (!out) {
        answers << "error: cannot write " << file << "\n";
        return;
    }
    answers << "plotted " << recording.Records().size() << "\n";
}

}  // namespace drive
