#include "Totals.h"

#include <cmath>

#include "Radiation.h"

namespace {

// With x = c2 / (λT), the share of the total below λ is (15/π⁴) ∫ₓ^∞ t³/(eᵗ − 1) dt and the share above λ
// (15/π⁴) ∫₀ˣ t³/(eᵗ − 1) dt. Each is summed where it is the small one or the series is short, so neither
// is ever found as 1 minus the other: from x = 1 up, the series in e^(−nx) for the share below; under 1,
// the power series of the share above, whose terms fall as (x/2π)².
const Extended SeriesSwitch = 1;

Extended PiToTheFourth() {
    const Extended pi2 = Pi * Pi;
    return pi2 * pi2;
}

Extended Normalisation() { return Extended(15) / PiToTheFourth(); }

// (15/π⁴) Σ e^(−nx)/n (x³ + 3x²/n + 6x/n² + 6/n³) for x ≥ 1, until a term no longer shows in the sum.
Extended ShareBelow(Extended x) {
    const Extended e = ExpMinusOne(x);
    if (std::isinf(extended::Native(e))) return 0;
    const Extended r = 1 / (1 + e);
    Extended power = 1, sum = 0;
    // e^(−64) is below 2^(−92): no later term can show.
    for (int n = 1; n <= 64; ++n) {
        power = power * r;
        const Extended m = Extended(1) / n;
        const Extended term = power * m * (((x + 3 * m) * x + 6 * m * m) * x + 6 * m * m * m);
        sum = sum + term;
        if (term <= sum * 0x1p-70L) break;
    }
    return Normalisation() * sum;
}

constexpr int PowerTerms = 14;

// The coefficients of x^(2k) in ∫₀ˣ t³/(eᵗ − 1) dt / x³ = 1/3 − x/8 + Σ B₂ₖ x^(2k) / ((2k)! (2k + 3)), for
// k = 1 to PowerTerms. The Bernoulli numbers come from the tangent numbers, B₂ₖ = (−1)^(k−1) 2k T₂ₖ₋₁ /
// (4ᵏ (4ᵏ − 1)), which Brent and Harvey's recurrence makes from sums of positive products alone, so no
// digit is lost on the way.
struct PowerSeries {
    Extended a[PowerTerms + 1];
    PowerSeries() {
        Extended tangent[PowerTerms + 1];
        tangent[1] = 1;
        for (int k = 2; k <= PowerTerms; ++k) tangent[k] = (k - 1) * tangent[k - 1];
        for (int k = 2; k <= PowerTerms; ++k)
            for (int j = k; j <= PowerTerms; ++j)
                tangent[j] = (j - k) * tangent[j - 1] + (j - k + 2) * tangent[j];
        Extended four = 1, factorial = 1;  // 4^k and (2k − 1)!
        for (int k = 1; k <= PowerTerms; ++k) {
            four = four * 4;
            if (k > 1) factorial = factorial * (2 * k - 2) * (2 * k - 1);
            const Extended c = tangent[k] / (four * (four - 1) * factorial * (2 * k + 3));
            a[k] = k % 2 == 1 ? c : -c;
        }
    }
};

// (15/π⁴) ∫₀ˣ t³/(eᵗ − 1) dt for 0 ≤ x < 1; the terms left out lie below 2^(−80) of the sum.
Extended ShareAbove(Extended x) {
    static const PowerSeries series;
    const Extended y = x * x;
    Extended s = 0;
    for (int k = PowerTerms; k >= 1; --k) s = (s + series.a[k]) * y;
    return Normalisation() * (x * x * x) * ((Extended(1) / 3 - x / 8) + s);
}

// The share of the total on one side of λ: below it from SeriesSwitch up, else above it.
struct Share {
    bool Below;
    Extended Value;
};

Share ShareAt(Extended lambda, float T) {
    if (lambda == 0) return {true, 0};
    const Extended x = static_cast<Extended>(SecondRadiationConstant) / (lambda * static_cast<Extended>(T));
    if (x >= SeriesSwitch) return {true, ShareBelow(x)};
    return {false, ShareAbove(x)};
}

}  // namespace

Extended StefanBoltzmannConstant() {
    const Extended c2 = SecondRadiationConstant;
    const Extended c2Squared = c2 * c2;
    return static_cast<Extended>(FirstRadiationConstant) * PiToTheFourth() / (15 * (c2Squared * c2Squared));
}

Extended TotalExitance(float T) {
    const Extended t = T;
    const Extended t2 = t * t;
    return StefanBoltzmannConstant() * (t2 * t2);
}

Extended PeakWavelengthExact(float T) { return WienConstant / static_cast<Extended>(T); }

Extended BandFraction(Extended from, Extended to, float T) {
    const Share shorter = ShareAt(from, T), longer = ShareAt(to, T);
    Extended f;
    if (shorter.Below && longer.Below)
        f = longer.Value - shorter.Value;
    else if (!shorter.Below && !longer.Below)
        f = shorter.Value - longer.Value;
    else
        f = (1 - shorter.Value) - longer.Value;
    // A band too narrow for the digits may come out a hair below 0.
    return f < 0 ? Extended(0) : f;
}
