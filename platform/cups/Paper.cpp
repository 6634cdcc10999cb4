/*
 * Settles the paper in a QueueInfo in place, just after the queue's attributes are read.
 * ChoosePaper tries the stated size, then the media name's, then a standard sheet, and reports on
 * stderr through Note whenever it overrides something stated. What leaves here is either a size
 * that passes Usable or 0 x 0, with margins that fit it or are all zero.
 */
#include "cups/Paper.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "cups/CupsLibrary.h"
#include "cups/PrintJob.h"
#include "pm/shown.h"

namespace platform::cups {
namespace {

// Paper from a label's few centimetres to a roll's few metres (1/100 mm); 5 m stays inside the largest
// page a PDF may have (200 inches).
constexpr int SmallestSide = 2000, LargestSide = 500000;
// The least of the page that the margins must leave, each way.
constexpr long long LeastPrintable = 1000;

struct Size {
    int width, length;
    const char* media;  // the name sent with the job
    const char* said;
};
constexpr Size A4{21000, 29700, "iso_a4_210x297mm", "A4"};
constexpr Size Letter{21590, 27940, "na_letter_8.5x11in", "Letter"};

bool Usable(int width, int length) {
    return width >= SmallestSide && width <= LargestSide && length >= SmallestSide && length <= LargestSide;
}

bool MarginsFit(const QueueInfo& info) {
    // Each margin is checked for its sign, since a negative one could hide an oversized opposite
    // one in the sum. 0LL widens the sums, so margins near the int limit cannot overflow. On A4,
    // left and right may total 20000 at most.
    return info.left >= 0 && info.right >= 0 && info.top >= 0 && info.bottom >= 0 &&
           0LL + info.left + info.right <= info.width - LeastPrintable &&
           0LL + info.top + info.bottom <= info.length - LeastPrintable;
}

// The locale's paper as glibc keeps it (LC_PAPER): Letter is 216 mm wide.
bool LocaleSaysLetter() {
#ifdef _NL_PAPER_WIDTH
    locale_t paper = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
    if (!paper) return false;
    // glibc returns this item's number in the pointer itself, so it is cast and never
    // dereferenced.
    const auto width = reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, paper));
    freelocale(paper);
    return width == 216;
#else
    return false;
#endif
}

// {21000, 29700} gives "210.00 x 297.00 mm".
std::string Millimetres(std::initializer_list<int> values, const char* between = " x ") {
    std::string text;
    for (int v : values) {
        char number[32];
        std::snprintf(number, sizeof number, "%.2f", v / 100.0);
        text += (text.empty() ? "" : between) + std::string(number);
    }
    return text + " mm";
}

void Note(const QueueInfo& info, const std::string& stated, const std::string& instead) {
    std::fprintf(stderr, "veltra: the printer %s reports %s; printing %s\n", pm::ShownName(info.name).c_str(),
                 stated.c_str(), instead.c_str());
}

}  // namespace

void ChoosePaper(QueueInfo& info, int nameWidth, int nameLength) {
    // One side is enough: 21000 x 0 counts as stated, and is reported as wrong.
    const bool stated = info.width != 0 || info.length != 0;
    if (stated && Usable(info.width, info.length)) {
        if (!MarginsFit(info)) {
            Note(info,
                 "margins of " + Millimetres({info.left, info.right, info.top, info.bottom}, ", ") +
                     " (left, right, top, bottom) that do not fit its paper",
                 "without them");
            info.left = info.right = info.top = info.bottom = 0;
        }
        return;
    }
    // The margins belonged to a size now given up.
    info.left = info.right = info.top = info.bottom = 0;
    // Built before the size is overwritten below.
    const std::string why = "a paper size of " + Millimetres({info.width, info.length});
    if (Usable(nameWidth, nameLength)) {
        if (stated) Note(info, why, "on its paper " + pm::ShownName(info.media) + " instead");
        info.width = nameWidth, info.length = nameLength;
        return;
    }
    // StartDocument refuses a queue left at 0 x 0.
    if (!stated && nameWidth == 0 && nameLength == 0) {
        info.width = info.length = 0;  // nothing stated at all
        return;
    }
    const Size& paper = info.media.rfind("na_", 0) == 0 || LocaleSaysLetter() ? Letter : A4;
    Note(info,
         stated ? why
                : "a paper size of " + Millimetres({nameWidth, nameLength}) + " for its paper " +
                      pm::ShownName(info.media),
         std::string("on ") + paper.said + " instead");
    info.width = paper.width, info.length = paper.length;
    // The job request sends this name, so it must match the sheet laid out.
    info.media = paper.media;
}

}  // namespace platform::cups
