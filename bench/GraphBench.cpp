// Figures to keep in view: one whole pass of the plot in about 0.7 / 0.8 / 3 ms at
// 800×600 / 1920×1080 / 3840×2160 with cairo, against QPainter's raster engine drawing the same primitives.
// The pass: ten temperatures over 0 to 3.9905 microns, erase included.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <string>

#include "cairo/CairoDevice.h"
#include "core/base/CodePage437.h"
#include "core/gpi/DeviceContext.h"
#include "core/gpi/Recording.h"
#include "graph/Curves.h"
#include "graph/DrawPlot.h"
#include "numerics/Radiation.h"
#include "qt/Runtime.h"
#include "shared/Shared.h"

namespace {

// curves: the first 1 … 10 of the list; the slot after the last is empty, which ends it.
void SetUpPlot(int w, int h, int curves = TempSlots) {
    const float temps[TempSlots] = {50000, 20000, 10000, 8000, 7000, 6000, 5800, 5500, 5200, 5000};
    for (int i = 0; i < TempSlots; ++i) KelvinTemps[i] = i < curves ? temps[i] : 0;
    MaxTemp = 50000;
    MinTemp = 5000;
    RadianceTop = static_cast<float>(1.25L * SpectralRadiance(PeakWavelength(MaxTemp), MaxTemp));
    RangeStart = 0;
    RangeEnd = 3.9905;
    ClientWidth = static_cast<std::int16_t>(w);
    ClientHeight = static_cast<std::int16_t>(h);
    Printing = LargePrint = false;
}

// A presentation space on a device context that draws on the given device, as a printer's does.
HPS PsOn(platform::Device& device) {
    platform::DeviceContext dc;
    dc.type = OD_MEMORY;
    dc.device = &device;
    HDC hdc = platform::NewDc(std::move(dc));
    SIZEL page{11000, 8500};
    HPS hps = GpiCreatePS(NULLHANDLE, hdc, &page, PU_ARBITRARY | GPIT_MICRO | GPIA_ASSOC);
    GpiSetBackColor(hps, CLR_WHITE);
    return hps;
}

// Whole passes onto an image of the benchmark's size; fresh: each the first after the range is chosen, with
// every curve's points worked out and none kept from before.
void DrawPasses(benchmark::State& state, bool fresh) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    SetUpPlot(w, h, static_cast<int>(state.range(2)));
    platform::cairo::CairoDevice device(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h), w, h, 1.0);
    HPS hps = PsOn(device);
    for (auto _ : state) {
        if (fresh) ForgetCurves();
        DrawPlot(hps);
        cairo_surface_flush(device.Surface());
    }
    if (const char* dump = std::getenv("VELTRA_BENCH_PNG"); dump && !fresh) {
        std::string file = std::string(dump) + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        cairo_surface_write_to_png(device.Surface(), file.c_str());
    }
    platform::DestroyRecordingPS(hps);  // any space on a device context of its own
}

void BM_DrawPlotCairo(benchmark::State& state) { DrawPasses(state, false); }

// The same passes in the views (range(3): 1 Colour Curves with Logarithmic Radiance, 2 Smooth Curves, 3 every
// view at once), kept points and first passes.
void SetViews(std::int64_t set) {
    ColourCurves = LogRadiance = set == 1 || set == 3;
    SmoothCurves = set >= 2;
    LogWavelength = FitRadiance = set == 3;
}
void BM_DrawPlotCairoViews(benchmark::State& state) {
    SetViews(state.range(3));
    DrawPasses(state, false);
    SetViews(0);
}
void BM_DrawPlotCairoViewsFirstPass(benchmark::State& state) {
    SetViews(state.range(3));
    DrawPasses(state, true);
    SetViews(0);
}
void BM_DrawPlotCairoFirstPass(benchmark::State& state) { DrawPasses(state, true); }

void BM_DrawPlotCairoLargePrint(benchmark::State& state) {
    const int w = 800, h = 600;
    SetUpPlot(w, h);
    // Room for the rotated and enlarged plot: it reaches about 1.6 times the client height up.
    platform::cairo::CairoDevice device(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, 2 * h), w, 2 * h,
                                        1.0);
    HPS hps = PsOn(device);
    Printing = LargePrint = true;
    for (auto _ : state) {
        DrawPlot(hps);
        cairo_surface_flush(device.Surface());
    }
    Printing = LargePrint = false;
    if (const char* dump = std::getenv("VELTRA_BENCH_PNG"))
        cairo_surface_write_to_png(device.Surface(), (std::string(dump) + "-large.png").c_str());
    platform::DestroyRecordingPS(hps);  // any space on a device context of its own
}

// range(1) set: the first pass after the range is chosen, every curve worked out.
void BM_DrawPlotRecording(benchmark::State& state) {
    SetUpPlot(800, 600, static_cast<int>(state.range(0)));
    const bool fresh = state.range(1) != 0;
    std::size_t records = 0;
    for (auto _ : state) {
        if (fresh) ForgetCurves();
        platform::Recording recording(800, 600);
        HPS hps = platform::CreateRecordingPS(recording);
        DrawPlot(hps);
        platform::DestroyRecordingPS(hps);
        records = recording.Records().size();
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = static_cast<double>(records);
}

// The same records drawn by QPainter's raster engine: page units mapped onto the image with y up, cosmetic
// lines one pel wide, paths stroked in page units, outline text sized by the character box.
void Replay(QPainter& p, const std::vector<platform::Record>& records, int w, int h, const QFont& font) {
    const QTransform page(w / 11000.0, 0, 0, -h / 8500.0, 0, h);
    p.fillRect(0, 0, w, h, Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    auto colour = [](LONG c) {
        platform::Rgb rgb = platform::ColorRgb(c, false);
        return QColor::fromRgbF(static_cast<float>(rgb.r), static_cast<float>(rgb.g),
                                static_cast<float>(rgb.b));
    };
    for (const auto& r : records) {
        switch (r.kind) {
            case platform::Record::Kind::Line: {
                p.setTransform(QTransform());
                QPen pen(colour(r.color), 1);
                pen.setCosmetic(true);
                p.setPen(pen);
                p.drawLine(page.map(QPointF(r.points[0].x, r.points[0].y)),
                           page.map(QPointF(r.points[1].x, r.points[1].y)));
                break;
            }
            case platform::Record::Kind::Path: {
                p.setTransform(page);
                QPainterPath path(QPointF(r.points[0].x, r.points[0].y));
                for (std::size_t i = 1; i < r.points.size(); ++i) path.lineTo(r.points[i].x, r.points[i].y);
                QPen pen(colour(r.color), r.width);
                pen.setJoinStyle(Qt::RoundJoin);
                pen.setCapStyle(Qt::FlatCap);
                p.strokePath(path, pen);
                break;
            }
            case platform::Record::Kind::Text: {
                QTransform t = page;
                t.translate(r.points[0].x, r.points[0].y);
                t.rotate(std::atan2(static_cast<double>(r.angle.y), static_cast<double>(r.angle.x)) * 180 /
                         std::numbers::pi);
                t.scale(r.box.cx / 65536.0 / 100.0, -r.box.cy / 65536.0 / 100.0);
                p.setTransform(t);
                p.setFont(font);
                p.setPen(colour(r.color));
                std::string utf8 = platform::Cp437ToUtf8(r.text);
                p.drawText(QPointF(0, 0),
                           QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
                break;
            }
            case platform::Record::Kind::Transform:
                break;
        }
    }
}

void BM_ReplayQPainter(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    SetUpPlot(w, h, static_cast<int>(state.range(2)));
    platform::Recording recording(w, h);
    HPS hps = platform::CreateRecordingPS(recording);
    DrawPlot(hps);
    platform::DestroyRecordingPS(hps);
    QImage image(w, h, QImage::Format_RGB32);
    QFont font("Nimbus Sans");
    font.setBold(true);
    font.setPixelSize(100);
    font.setHintingPreference(QFont::PreferNoHinting);
    for (auto _ : state) {
        QPainter p(&image);
        Replay(p, recording.Records(), w, h, font);
        p.end();
    }
    if (const char* dump = std::getenv("VELTRA_BENCH_PNG"))
        image.save(QString::fromStdString(std::string(dump) + "-qpainter-" + std::to_string(w) + ".png"));
}

}  // namespace

// Width, height, curves.
BENCHMARK(BM_DrawPlotCairo)
    ->ArgsProduct({{800}, {600}, {1, 10}})
    ->ArgsProduct({{1920}, {1080}, {1, 10}})
    ->ArgsProduct({{3840}, {2160}, {1, 10}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPlotCairoViews)
    ->ArgsProduct({{800}, {600}, {10}, {1, 2, 3}})
    ->ArgsProduct({{1920}, {1080}, {10}, {1, 2, 3}})
    ->ArgsProduct({{3840}, {2160}, {10}, {1, 2, 3}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPlotCairoViewsFirstPass)
    ->ArgsProduct({{1920}, {1080}, {10}, {1, 2, 3}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPlotCairoLargePrint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPlotCairoFirstPass)->Args({1920, 1080, 10})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPlotRecording)->ArgsProduct({{1, 10}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayQPainter)
    ->ArgsProduct({{800}, {600}, {1, 10}})
    ->ArgsProduct({{1920}, {1080}, {1, 10}})
    ->ArgsProduct({{3840}, {2160}, {1, 10}})
    ->Unit(benchmark::kMillisecond);

// The console report, then QPainter's time over cairo's for each window size.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            std::string name = run.benchmark_name();
            if (run.run_type != Run::RT_Iteration) continue;
            for (const char* prefix : {"BM_DrawPlotCairo/", "BM_ReplayQPainter/"}) {
                if (name.rfind(prefix, 0) == 0) {
                    auto& slot = times_[name.substr(std::string(prefix).size())];
                    (prefix[3] == 'D' ? slot.first : slot.second) = run.GetAdjustedRealTime();
                }
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [size, t] : times_)
            if (t.first > 0 && t.second > 0)
                std::printf("QPainter / cairo at %s: %.2f\n", size.c_str(), t.second / t.first);
    }

  private:
    std::map<std::string, std::pair<double, double>> times_;
};

int main(int argc, char** argv) {
    // Text measurement (the legend) goes through the Qt backend's fonts; QPainter's text needs a
    // QGuiApplication, which the offscreen platform serves without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    platform::qt::InstallBackend();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
