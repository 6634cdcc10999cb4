#include "DecimalDigits.h"

#include <cmath>
#include <cstdio>

DecimalDigits RealDigits(Extended e) {
    const long double x = extended::Native(e);
    DecimalDigits r;
    r.Negative = std::signbit(x);
    if (std::isnan(x)) {
        r.Kind = DecimalDigits::Class::NotANumber;
        return r;
    }
    if (std::isinf(x)) {
        r.Kind = DecimalDigits::Class::Infinite;
        return r;
    }
    if (x == 0.0L) return r;

    // glibc prints the exact binary value rounded once: d.ddddddddddddddddde±x. The decimal point is the
    // locale's (Qt sets the user's locale), so only the digits around it are read.
    char text[48];
    const int length = std::snprintf(text, sizeof text, "%.17Le", std::fabs(x));
    int i = 0;
    for (; i < length && text[i] != 'e'; ++i) {
        if (text[i] >= '0' && text[i] <= '9' && r.Count < SignificantDigits) r.Digits[r.Count++] = text[i];
    }
    ++i;
    const bool negativeExponent = i < length && text[i] == '-';
    if (i < length && (text[i] == '-' || text[i] == '+')) ++i;
    int exponent = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) exponent = exponent * 10 + (text[i] - '0');
    r.Exponent = negativeExponent ? -exponent : exponent;
    return r;
}

void RoundDigits(DecimalDigits& digits, int keep) {
    if (digits.Kind != DecimalDigits::Class::Finite || keep >= digits.Count) return;
    if (keep < 0) {
        digits.Count = 0;
        digits.Exponent = 0;
        return;
    }
    const bool up = digits.Digits[keep] >= '5';
    digits.Count = keep;
    if (!up) {
        if (keep == 0) digits.Exponent = 0;
        return;
    }
    int i = keep - 1;
    while (i >= 0 && digits.Digits[i] == '9') {
        digits.Digits[i] = '0';
        --i;
    }
    if (i >= 0) {
        ++digits.Digits[i];
    } else {
        // All kept digits were 9, or none was kept: the value becomes one unit of the next decade.
        digits.Digits[0] = '1';
        digits.Count = 1;
        ++digits.Exponent;
    }
}
