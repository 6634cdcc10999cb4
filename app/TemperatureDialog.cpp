/*
 * Runs the first half of a dialogue cycle. The typed line goes into InputLine, which parsing eats
 * from the front while it fills EnteredTemps and TempUnits; a second pass turns those into
 * KelvinTemps, finds MaxTemp and MinTemp and writes a report line per temperature. The slots must
 * be reset before a line is parsed, since parsing writes just the slots it reaches.
 */
#include "app/TemperatureDialog.h"

#include <cmath>

#include "app/Program.h"
#include "app/RangeDialog.h"
#include "console/Console.h"
#include "console/LineInput.h"
#include "numerics/Extended.h"
#include "numerics/NumberText.h"
#include "numerics/Radiation.h"
#include "shared/Shared.h"

STRING80 InputLine;
String255 ReportLine;
Text<12> NumberText;

namespace {

// A little below the 1E-6 of the message: 1E-6 rounded to single precision is about 9.99999997E-7
// and must still pass.
const Extended RefusalThreshold = 9.9E-7L;
const Extended CelsiusOffset = 273.15L;
constexpr float FahrenheitZero = 32.0f;
const Extended FahrenheitScale = 5.0L / 9.0L;
const Extended SmallBound = 0.01L;
constexpr float FixedBound = 10.0f;
constexpr float LargeBound = 32000.0f;
constexpr float MicronsPerMetre = 1000000.0f;
constexpr float MinTempStart = 1E29f;

const char* const Refusal = "Temperatures must be >= 1E-6\xF8";
// A number beyond single precision would be stored as infinity, which no report or plot can show.
const char* const RefusalAbove = "Temperatures must be <= 3.4E38\xF8";

// The temperature lists read in this run, for Up and Down at the temperature prompt.
LineHistory TemperatureLines;

}  // namespace

void CycleStart() {
    GpiSetBackMix(ClientPS, BM_OVERPAINT);
    GpiSetBackColor(ClientPS, CLR_WHITE);
    ConsoleInit();
    GpiQueryFontMetrics(ClientPS, sizeof(FONTMETRICS), &ConsoleMetrics);
    // 'K' is the default that ScanUnit leaves in place when it finds no letter, and the zeros keep
    // a shorter list from showing temperatures of the one before.
    for (int i = 0; i < TempSlots; ++i) {
        KelvinTemps[i] = 0;
        EnteredTemps[i] = 0;
        TempUnits[i] = 'K';
    }
}

namespace {

bool IsUnitLetter(char c) { return c == 'C' || c == 'F' || c == 'K' || c == 'c' || c == 'f' || c == 'k'; }

// The first unit letter before the next digit belongs to slot j, together with what stands before it.
void ScanUnit(int j) {
    for (std::size_t i = 0; i < InputLine.Length(); ++i) {
        char c = InputLine[i];
        // A digit ends the search because a letter behind it belongs to the next number: with "
        // 300F" left, slot j keeps its 'K'. With "C 300" left it gets 'C', and " 300" remains.
        if (c >= '0' && c <= '9') return;
        if (IsUnitLetter(c)) {
            TempUnits[j] = static_cast<char>(c & ~0x20);
            InputLine.Delete(0, i + 1);
            return;
        }
    }
}

void ParseTemperatures() {
    int j = 0;
    while (!InputLine.Empty() && j <= 9) {
        bool ok = false;
        EnteredTemps[j] = static_cast<float>(NextNumber(InputLine, ok));
        // A NaN is refused too: it is no temperature.
        if (std::isinf(EnteredTemps[j]) && EnteredTemps[j] > 0) {
            WriteLine(RefusalAbove);
            EnteredTemps[j] = 0;
        } else if (!(static_cast<Extended>(EnteredTemps[j]) >= RefusalThreshold)) {
            WriteLine(Refusal);
            EnteredTemps[j] = 0;
        }
        ScanUnit(j);
        ++j;
    }
}

// Works in Extended and rounds to single precision once, at the end: 98.6 F gives 66.6 * 5/9 +
// 273.15 = 310.15, and 100 C gives 373.15.
float ToKelvin(int i) {
    // A refused or empty slot holds 0, whatever unit letter it got.
    if (EnteredTemps[i] == 0) return 0;
    Extended t = EnteredTemps[i];
    switch (TempUnits[i]) {
        case 'C':
            return static_cast<float>(t + CelsiusOffset);
        case 'F':
            return static_cast<float>((t - FahrenheitZero) * FahrenheitScale + CelsiusOffset);
        default:
            return static_cast<float>(t);
    }
}

}  // namespace

String255 ReportText(float t) {
    String255 temperature;
    // The bound of 0.01 is compared in Extended, so an entered 0.01, which single precision holds
    // as about 0.0099999998, takes the last branch.
    if (t >= FixedBound && t < LargeBound)
        temperature = SciText(t, 6);
    else if (static_cast<Extended>(t) >= SmallBound && t < FixedBound)
        temperature = FixedText(t, 6, 2);
    else
        temperature = TrimmedSciText(t, 10);
    ReportLine = "T=";
    ReportLine += temperature;
    ReportLine += "\xF8";
    ReportLine += ", wavelength at peak intensity =";
    NumberText = FixedText(static_cast<Extended>(PeakWavelength(t)) * MicronsPerMetre, 8, 4);
    ReportLine += NumberText;
    ReportLine += " microns.";
    return ReportLine;
}

bool ReportTemperatures() {
    ParseTemperatures();
    MaxTemp = 0;
    // With no temperature in the list MinTemp keeps this start value and MaxTemp stays 0, which is
    // what the return value tests.
    MinTemp = MinTempStart;
    for (int i = 0; i < TempSlots; ++i) {
        float t = ToKelvin(i);
        if (t > MaxTemp) MaxTemp = t;
        if (t != 0 && t < MinTemp) MinTemp = t;
        KelvinTemps[i] = t;
        if (t != 0) WriteLine(ReportText(t));
    }
    return MaxTemp > 0;
}

bool EnterTemperatures() {
    CycleStart();
    WriteLine("Temperatures are assumed Kelvin unless followed immediately");
    WriteLine("  by C or F for Celsius or Fahrenheit.");
    WriteLine("Enter list of temperatures to be shown, (up to 10), or blank line to quit.");
    String255 line;
    ReadLine(line, &TemperatureLines);
    InputLine = TrimSpaces(line);
    if (InputLine.Empty() || InputLine[0] == 'Q' || InputLine[0] == 'q') Shutdown();
    WriteLine("");
    if (!ReportTemperatures()) {
        WriteLine("There is nothing to plot. Press Enter to continue...");
    } else if (PlotScales()) {
        return true;
    } else {
        String255 why(PlotScaleLimit);
        why += " Press Enter to continue...";
        WriteLine(why);
    }
    // Holds the message on the screen until Enter, before the next cycle resets the console; no
    // history is passed, as this line is no temperature list.
    ReadLine(line);
    return false;
}
