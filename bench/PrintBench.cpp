// PrintPlot from the menu command to the job handed to CUPS: the two profile lookups (whose
// answer also gives the queue check and the media), drawing the plot into the recorded page,
// laying it onto the PDF sheet and the Print-Job, all on one connection.
// Runs against a private cupsd that it starts (unless CUPS_SERVER is set) and stops.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/qt/Runtime.h"
#include "print/PrintPlot.h"
#include "shared/Shared.h"

namespace {

void SetUpPlot(bool large) {
    ClientWidth = 640;
    ClientHeight = 400;
    KelvinTemps[0] = 5000;
    KelvinTemps[1] = 4000;
    KelvinTemps[2] = 3000;
    RangeStart = 0;
    RangeEnd = 4;
    RadianceTop = 1.25f * 4.0e13f;
    LargePrint = large;
}

// Arg 0: the normal print; 1: the large one.
void BM_PrintPlot(benchmark::State& state) {
    SetUpPlot(state.range(0) != 0);
    for (auto _ : state) PrintPlot();
    LargePrint = false;
}
BENCHMARK(BM_PrintPlot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(40);

// The lookup and open alone (profile from CUPS, queue check), without a document.
void BM_OpenDefaultPrinter(benchmark::State& state) {
    for (auto _ : state) {
        HDC hdc = OpenDefaultPrinter();
        if (hdc == NULLHANDLE) state.SkipWithError("no default printer");
        DevCloseDC(hdc);
    }
}
BENCHMARK(BM_OpenDefaultPrinter)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
    bool own = !std::getenv("CUPS_SERVER");
    std::string dir = VELTRA_BENCH_CUPS;
    if (own) {
        if (std::system((std::string(VELTRA_CUPSD_SH) + " start " + dir + " >/dev/null").c_str()) != 0)
            return 1;
        setenv("CUPS_SERVER", (dir + "/cups.sock").c_str(), 1);
        setenv("HOME", (dir + "/home").c_str(), 1);
    }
    unsetenv("VELTRA_PROFILE");
    // The real backend measures the plot's texts, as in the program.
    platform::qt::InstallBackend();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (own) std::system((std::string(VELTRA_CUPSD_SH) + " stop " + dir).c_str());
    return 0;
}
