// The recording surface and its JSON form, as veltra-drive's `plot` answer writes it.

#include <gtest/gtest.h>

#include "PlotPass.h"
#include "platform/core/base/CodePage437.h"

namespace graphtest {
namespace {

TEST(Recording, JsonRecordsToTheCharacter) {
    // With printing and largePrint both set, the pass opens with a transform record; a plain
    // screen pass starts at the axes path instead, so every index below would shift by one.
    PlotPass p(Plot{{5000, 300}, 0.3, 0.8, 800, 600, true, true});
    std::string json = p.Recording().Json();
    EXPECT_EQ(json.substr(0, 2), "[\n");
    EXPECT_EQ(json.substr(json.size() - 4), "}\n]\n");
    const auto& r = p.Records();
    // The scale is exactly 90000/65536, so it prints in full without rounding. The matrix swaps
    // the axes: x' = 11500 - 1.373y and y' = 1.373x, a quarter turn.
    EXPECT_EQ(platform::RecordJson(r[0]),
              "{\"op\":\"transform\",\"matrix\":[0,1.373291015625,0,-1.373291015625,0,0,11500,0,1]}");
    EXPECT_EQ(platform::RecordJson(r[1]),
              "{\"op\":\"path\",\"points\":[[1500,7000],[1500,1500],[9500,1500]],\"color\":\"CLR_BLACK\","
              "\"width\":40}");
    EXPECT_EQ(
        platform::RecordJson(r[2]),
        "{\"op\":\"text\",\"at\":[700,3400],\"text\":\"Radiance W/m\u00b2/\u00b5 *10^7\",\"angle\":[0,10],"
        "\"box\":[194,194],\"color\":\"CLR_BLACK\"}");
    // The axis top is 1.25 times the 5000 K peak, about 5.03e7 per micron, so the tick for 5e7
    // lands at 1500 + 5500 * 5 / 5.03 = 6971.
    EXPECT_EQ(platform::RecordJson(r[3]),
              "{\"op\":\"line\",\"from\":[1380,6971],\"to\":[1500,6971],\"color\":\"CLR_BLACK\",\"width\":"
              "\"cosmetic\"}");
    // Keeps the check inside the loop from passing unnoticed when no blue line was recorded.
    bool blue = false;
    for (const auto& rec : r)
        if (rec.kind == Kind::Line && rec.color == CLR_BLUE) {
            blue = true;
            // The marker for 0.38 microns: 1500 + (0.38 - 0.3) / 0.5 * 8000 = 2780.
            EXPECT_EQ(platform::RecordJson(rec),
                      "{\"op\":\"line\",\"from\":[2780,1501],\"to\":[2780,6760],\"color\":\"CLR_BLUE\","
                      "\"width\":\"cosmetic\"}");
        }
    EXPECT_TRUE(blue);
    // One record a line between the brackets.
    std::size_t lines = 0;
    for (char c : json) lines += c == '\n';
    // The two extra newlines follow the opening and the closing bracket.
    EXPECT_EQ(lines, r.size() + 2);
}

TEST(Recording, EmptyRecordingIsAnEmptyArray) {
    platform::Recording r;
    EXPECT_EQ(r.Json(), "[]\n");
}

TEST(Recording, TextIsUtf8WithEscapes) {
    platform::Recording rec(100, 100);
    platform::TextRun run;
    // Byte 0x01 must come out as a JSON control escape, not as the code page's glyph.
    run.text = std::string("\"\\\xF8\xFD\xE6\x01", 6);
    run.at = POINTL{1, 2};
    // 16.16 fixed point: 0x8000 is half of 65536, giving 1.5, while a whole 2 prints without
    // decimals.
    run.box = SIZEF{MAKEFIXED(1, 0x8000), MAKEFIXED(2, 0)};
    run.angle = GRADIENTL{1, 0};
    run.color = CLR_DEFAULT;
    rec.Text(run);
    EXPECT_EQ(platform::RecordJson(rec.Records().at(0)),
              "{\"op\":\"text\",\"at\":[1,2],\"text\":\"\\\"\\\\\u00b0\u00b2\u00b5\\u0001\",\"angle\":[1,0],"
              "\"box\":[1.5,2],\"color\":\"CLR_DEFAULT\"}");
}

TEST(Recording, CodePage437Table) {
    EXPECT_EQ(platform::Cp437Table[0xE6], u'\u00b5');
    EXPECT_EQ(platform::Cp437Table[0xF8], u'\u00b0');
    EXPECT_EQ(platform::Cp437Table[0xFD], u'\u00b2');
    EXPECT_EQ(platform::Cp437ToUtf8("\xC9\xDB"), "\u2554\u2588");
    EXPECT_EQ(platform::Cp437ToUtf8("A"), "A");
}

TEST(Recording, LinesOutsidePathsAndPolylines) {
    platform::Recording rec(800, 600);
    HPS hps = platform::CreateRecordingPS(rec);
    POINTL a{10, 20}, b{30, 40};
    POINTL pts[] = {{1, 1}, {2, 2}};
    GpiMove(hps, &a);
    GpiLine(hps, &b);
    // Set after the first line, so record 0 keeps the default colour.
    GpiSetColor(hps, CLR_RED);
    // Draws from the current position (30,40), giving two line records: to (1,1), then to (2,2).
    GpiPolyLine(hps, 2, pts);
    GpiBeginPath(hps, 1);
    GpiMove(hps, &a);
    GpiLine(hps, &b);
    GpiEndPath(hps);
    GpiSetLineWidthGeom(hps, 7);
    // The path becomes one record only here, with the width set after it was closed.
    GpiStrokePath(hps, 1, 0);
    platform::DestroyRecordingPS(hps);
    ASSERT_EQ(rec.Records().size(), 4u);
    EXPECT_EQ(
        platform::RecordJson(rec.Records()[0]),
        "{\"op\":\"line\",\"from\":[10,20],\"to\":[30,40],\"color\":\"CLR_DEFAULT\",\"width\":\"cosmetic\"}");
    EXPECT_EQ(platform::RecordJson(rec.Records()[1]),
              "{\"op\":\"line\",\"from\":[30,40],\"to\":[1,1],\"color\":\"CLR_RED\",\"width\":\"cosmetic\"}");
    EXPECT_EQ(platform::RecordJson(rec.Records()[3]),
              "{\"op\":\"path\",\"points\":[[10,20],[30,40]],\"color\":\"CLR_RED\",\"width\":7}");
    // The records outlive the presentation space, but its handle no longer resolves.
    EXPECT_EQ(platform::FindPs(hps), nullptr);
}

}  // namespace
}  // namespace graphtest
