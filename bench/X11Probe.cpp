// The program on a real X server, timed from outside as a user meets it: keys go in through XTEST and what
// they change is read back from the server (GetImage of the few pels that change), so the whole way counts:
// Qt's event, the program's echo, the store's flush and the server putting the image.
//
//   x11_probe keys [--samples N] [--rounds R] WxH... -- PROGRAM [ARG...]
//     starts PROGRAM, waits for its first prompt, then for each round and each window size WxH: sizes the
//     window, types "1" and Backspace N times each at the prompt and times each press until the two cells
//     it changes read back changed. Prints one line a size: the medians (ms) of the insert and the Backspace.
//   x11_probe session [--client WxH] LINE... -- PROGRAM [ARG...]
//     starts PROGRAM, sizes its client area (the window less the menu bar) to WxH, types each LINE and
//     Return, a pause after each, and waits for the program to end. Prints its peak resident memory (MB).
//   x11_probe start [--runs N] -- PROGRAM_A [ARG...] -- PROGRAM_B [ARG...]
//     times start → first prompt for both programs, one run of each after the other: from the fork until a
//     key typed as soon as the window is there reads back echoed at the prompt. Prints both medians (ms).
//
// DISPLAY names the server; a window manager may or may not run there.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr xcb_keysym_t KeyOne = 0x31, KeyBackSpace = 0xff08;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    Rect United(const Rect& o) const {
        if (Empty()) return o;
        if (o.Empty()) return *this;
        const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
        return {x0, y0, std::max(x + w, o.x + o.w) - x0, std::max(y + h, o.y + o.h) - y0};
    }
    bool operator==(const Rect& o) const = default;
};

// Pels as the server hands them: 32 bits each at depth 24, rows without padding.
struct Pels {
    Rect at;
    std::vector<uint32_t> data;
    bool operator==(const Pels& o) const = default;
};

pid_t running = 0;  // the program started, ended with the probe when it fails

[[noreturn]] void Fail(const std::string& why) {
    if (running > 0) kill(running, SIGTERM);
    std::fprintf(stderr, "x11_probe: %s\n", why.c_str());
    std::exit(1);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class Server {
  public:
    Server() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) Fail("cannot open the display");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        name_ = Atom("WM_NAME");
        pid_ = Atom("_NET_WM_PID");
        if (!xcb_get_extension_data(c_, &xcb_test_id)->present) Fail("the server has no XTEST");
    }
    ~Server() { xcb_disconnect(c_); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The viewable window titled "Veltra" that the process pid made, or 0.
    xcb_window_t FindWindow(pid_t pid) { return Find(root_, pid); }

    Rect Size(xcb_window_t w) {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
            xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr), &std::free);
        return g ? Rect{0, 0, g->width, g->height} : Rect{};
    }

    // The part of w that lies on the screen, in w's coordinates: the server reads back only pels there.
    Rect OnScreen(xcb_window_t w) {
        const Rect size = Size(w);
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> t(
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr),
            &std::free);
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        if (!t) return {};
        const int x0 = std::max(0, -t->dst_x), y0 = std::max(0, -t->dst_y);
        const int x1 = std::min(size.w, s->width_in_pixels - t->dst_x);
        const int y1 = std::min(size.h, s->height_in_pixels - t->dst_y);
        return x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
    }

    // At the screen's top left (where a window manager lets it), width × height.
    void Place(xcb_window_t w, int width, int height) {
        const uint32_t values[] = {0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
        xcb_configure_window(
            c_, w,
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
            values);
        xcb_flush(c_);
    }

    // Gives w the keyboard; false while it cannot take it (not yet viewable).
    bool Focus(xcb_window_t w) {
        xcb_generic_error_t* e = xcb_request_check(
            c_, xcb_set_input_focus_checked(c_, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME));
        std::free(e);
        return !e;
    }

    xcb_keycode_t Keycode(xcb_keysym_t sym) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> m(
            xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, count),
                                           nullptr),
            &std::free);
        if (!m) Fail("no keyboard mapping");
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(m.get());
        for (int k = 0; k < count; ++k)
            for (int i = 0; i < m->keysyms_per_keycode; ++i)
                if (syms[k * m->keysyms_per_keycode + i] == sym) return static_cast<xcb_keycode_t>(first + k);
        Fail("no keycode for a key the probe types");
    }

    void Key(xcb_keycode_t code, bool press) {
        xcb_test_fake_input(c_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0,
                            0, 0);
        xcb_flush(c_);
    }

    // The window's pels in r, read in bands so that no one answer is as large as a big window.
    std::optional<Pels> Grab(xcb_window_t w, const Rect& r) {
        Pels p{r, std::vector<uint32_t>(static_cast<std::size_t>(r.w) * r.h)};
        constexpr int Band = 256;
        for (int y = 0; y < r.h; y += Band) {
            const int h = std::min(Band, r.h - y);
            std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> img(
                xcb_get_image_reply(c_,
                                    xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<int16_t>(r.x),
                                                  static_cast<int16_t>(r.y + y), static_cast<uint16_t>(r.w),
                                                  static_cast<uint16_t>(h), ~0u),
                                    nullptr),
                &std::free);
            if (!img) return std::nullopt;
            const std::size_t bytes = static_cast<std::size_t>(r.w) * h * 4;
            if (static_cast<std::size_t>(xcb_get_image_data_length(img.get())) < bytes) return std::nullopt;
            std::memcpy(p.data.data() + static_cast<std::size_t>(y) * r.w, xcb_get_image_data(img.get()),
                        bytes);
        }
        return p;
    }

  private:
    xcb_atom_t Atom(const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> a(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        return a ? a->atom : XCB_NONE;
    }

    std::string Property(xcb_window_t w, xcb_atom_t atom) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> p(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                                   nullptr),
            &std::free);
        if (!p) return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(p.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(p.get())));
    }

    xcb_window_t Find(xcb_window_t parent, pid_t pid) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c_, xcb_query_tree(c_, parent), nullptr), &std::free);
        if (!tree) return 0;
        const xcb_window_t* kids = xcb_query_tree_children(tree.get());
        const int n = xcb_query_tree_children_length(tree.get());
        for (int i = 0; i < n; ++i) {
            if (Property(kids[i], name_) == "Veltra") {
                const std::string owner = Property(kids[i], pid_);
                std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
                    xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, kids[i]), nullptr),
                    &std::free);
                uint32_t made = 0;
                if (owner.size() == 4) std::memcpy(&made, owner.data(), 4);
                if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && made == static_cast<uint32_t>(pid))
                    return kids[i];
            }
            // A window manager's frame holds the program's window.
            if (xcb_window_t found = Find(kids[i], pid)) return found;
        }
        return 0;
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_atom_t name_, pid_;
};

// The program, started as a user starts it, and ended when the probe is done with it.
class Program {
  public:
    explicit Program(const std::vector<char*>& argv) {
        pid_ = fork();
        if (pid_ < 0) Fail("cannot fork");
        if (pid_ == 0) {
            std::freopen("/dev/null", "r", stdin);
            std::freopen("/dev/null", "w", stdout);
            std::vector<char*> args = argv;
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        running = pid_;
    }
    ~Program() {
        running = 0;
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // Waits up to limit for the program to end by itself: its peak resident memory (kB) and exit status.
    std::optional<std::pair<long, int>> Ended(milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            int status = 0;
            rusage use{};
            if (wait4(pid_, &status, WNOHANG, &use) == pid_) {
                pid_ = 0;
                running = 0;
                return std::pair{use.ru_maxrss,
                                 WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
            }
            std::this_thread::sleep_for(milliseconds(5));
        }
        return std::nullopt;
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    pid_t Pid() const { return pid_; }

  private:
    pid_t pid_;
};

xcb_window_t AwaitWindow(Server& x, const Program& p, milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (xcb_window_t w = x.FindWindow(p.Pid())) return w;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    Fail("the program showed no window");
}

// Where two grabs of the same rectangle differ, in window coordinates.
Rect Changed(const Pels& a, const Pels& b) {
    int x0 = a.at.w, y0 = a.at.h, x1 = -1, y1 = -1;
    for (int y = 0; y < a.at.h; ++y)
        for (int x = 0; x < a.at.w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * a.at.w + x;
            if (a.data[i] == b.data[i]) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    if (x1 < 0) return {};
    return {a.at.x + x0, a.at.y + y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Polls r until it reads as want; the time from start, or nothing after two seconds.
std::optional<double> AwaitPels(Server& x, xcb_window_t w, const Pels& want, Clock::time_point start) {
    while (Clock::now() - start < milliseconds(2000)) {
        std::optional<Pels> now = x.Grab(w, want.at);
        if (now && *now == want) return Ms(Clock::now() - start);
    }
    return std::nullopt;
}

// What a key at the prompt changes: the rectangle of the two cells, as it reads after "1" and after the
// Backspace that takes it out again (each right after its key, while the cursor shows).
struct Echo {
    Pels inserted, erased;
};

void Type(Server& x, xcb_keycode_t code) {
    x.Key(code, true);
    x.Key(code, false);
}

// r as it reads before "1", after it and after the Backspace that takes it out again.
struct Typed {
    std::optional<Pels> before, typed, erased;
    bool Read() const { return before && typed && erased; }
};

Typed TypeAndErase(Server& x, xcb_window_t w, const Rect& r, xcb_keycode_t one, xcb_keycode_t back) {
    Typed t;
    t.before = x.Grab(w, r);
    Type(x, one);
    std::this_thread::sleep_for(milliseconds(150));
    t.typed = x.Grab(w, r);
    Type(x, back);
    std::this_thread::sleep_for(milliseconds(150));
    t.erased = x.Grab(w, r);
    return t;
}

std::optional<Echo> LearnEcho(Server& x, xcb_window_t w, xcb_keycode_t one, xcb_keycode_t back) {
    const Rect whole = x.OnScreen(w);
    const Typed all = TypeAndErase(x, w, whole, one, back);
    if (!all.Read()) return std::nullopt;
    const Rect r = Changed(*all.before, *all.typed).United(Changed(*all.typed, *all.erased));
    // Only a few cells may change; more means the window was still being drawn.
    if (r.Empty() || r.w > whole.w / 4 || r.h > whole.h / 4) return std::nullopt;
    // Once more over those cells alone: the same key must read the same way again.
    const Typed cells = TypeAndErase(x, w, r, one, back);
    if (!cells.Read() || *cells.typed == *cells.erased || !(*cells.before == *cells.erased))
        return std::nullopt;
    return Echo{*cells.typed, *cells.erased};
}

struct Args {
    std::vector<std::string> options;
    std::vector<std::vector<char*>> programs;
};

Args Split(int argc, char** argv) {
    Args a;
    int i = 2;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) a.options.push_back(argv[i]);
    while (i < argc) {
        ++i;  // the "--"
        std::vector<char*> program;
        for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) program.push_back(argv[i]);
        if (program.empty()) Fail("an empty program after --");
        a.programs.push_back(program);
    }
    return a;
}

int Number(const std::vector<std::string>& o, std::size_t& i) {
    if (i + 1 >= o.size()) Fail("a number must follow " + o[i]);
    return std::max(1, std::atoi(o[++i].c_str()));
}

int Keys(const Args& a) {
    int samples = 40, rounds = 2;
    std::vector<Rect> sizes;
    for (std::size_t i = 0; i < a.options.size(); ++i) {
        int w = 0, h = 0;
        if (a.options[i] == "--samples")
            samples = Number(a.options, i);
        else if (a.options[i] == "--rounds")
            rounds = Number(a.options, i);
        else if (std::sscanf(a.options[i].c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
            sizes.push_back({0, 0, w, h});
        else
            Fail("unknown option " + a.options[i]);
    }
    if (a.programs.size() != 1 || sizes.empty()) Fail("keys wants sizes and one program");
    Server x;
    const xcb_keycode_t one = x.Keycode(KeyOne), back = x.Keycode(KeyBackSpace);
    Program program(a.programs[0]);
    const xcb_window_t w = AwaitWindow(x, program, milliseconds(15000));
    std::this_thread::sleep_for(milliseconds(1000));  // the first prompt
    std::vector<std::vector<double>> inserts(sizes.size()), erases(sizes.size());
    std::vector<Rect> got(sizes.size());
    std::vector<int> lost(sizes.size());
    for (int round = 0; round < rounds; ++round)
        for (std::size_t s = 0; s < sizes.size(); ++s) {
            x.Place(w, sizes[s].w, sizes[s].h);
            const auto end = Clock::now() + milliseconds(3000);
            while (Clock::now() < end && (x.Size(w).w != sizes[s].w || x.Size(w).h != sizes[s].h))
                std::this_thread::sleep_for(milliseconds(10));
            got[s] = x.Size(w);
            std::optional<Echo> echo;
            for (int tries = 0; tries < 5 && !echo; ++tries) {
                std::this_thread::sleep_for(milliseconds(500));
                x.Focus(w);
                echo = LearnEcho(x, w, one, back);
            }
            if (!echo) Fail("no echo of a key at the prompt");
            for (int i = 0; i < samples; ++i)
                for (bool insert : {true, false}) {
                    std::this_thread::sleep_for(milliseconds(20));
                    const auto start = Clock::now();
                    x.Key(insert ? one : back, true);
                    const std::optional<double> t =
                        AwaitPels(x, w, insert ? echo->inserted : echo->erased, start);
                    x.Key(insert ? one : back, false);
                    if (!t) {
                        // Out of step (a cursor flash, a lost key): the line is put back as it was.
                        ++lost[s];
                        std::this_thread::sleep_for(milliseconds(300));
                        if (insert) Type(x, back);
                        break;
                    }
                    (insert ? inserts : erases)[s].push_back(*t);
                }
        }
    for (std::size_t s = 0; s < sizes.size(); ++s)
        std::printf("keys %dx%d window %dx%d insert %.3f backspace %.3f ms n %zu %zu lost %d\n", sizes[s].w,
                    sizes[s].h, got[s].w, got[s].h, Median(inserts[s]), Median(erases[s]), inserts[s].size(),
                    erases[s].size(), lost[s]);
    return 0;
}

// The keys that type c on the server's keyboard (with Shift where the keyboard wants it).
void TypeChar(Server& x, char c) {
    const xcb_keysym_t sym = c == '\n' ? 0xff0d : static_cast<xcb_keysym_t>(static_cast<unsigned char>(c));
    Type(x, x.Keycode(sym));
    std::this_thread::sleep_for(milliseconds(5));
}

int Session(const Args& a) {
    int cw = 0, ch = 0;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < a.options.size(); ++i) {
        if (a.options[i] == "--client") {
            if (i + 1 >= a.options.size() || std::sscanf(a.options[++i].c_str(), "%dx%d", &cw, &ch) != 2)
                Fail("--client wants WxH");
        } else {
            lines.push_back(a.options[i]);
        }
    }
    if (a.programs.size() != 1) Fail("session wants one program");
    Server x;
    Program program(a.programs[0]);
    const xcb_window_t w = AwaitWindow(x, program, milliseconds(15000));
    std::this_thread::sleep_for(milliseconds(1000));  // the first prompt
    if (cw > 0 && ch > 0) {
        // The bar is the window's top rows of the bar's grey, read at the right edge, past the button.
        const Rect size = x.Size(w);
        int bar = 0;
        while (bar < size.h) {
            std::optional<Pels> p = x.Grab(w, {size.w - 1, bar, 1, 1});
            if (!p || (p->data[0] & 0xFFFFFF) != 0xE8E8E8) break;
            ++bar;
        }
        x.Place(w, cw, ch + bar);
        std::this_thread::sleep_for(milliseconds(1000));
    }
    x.Focus(w);
    for (const std::string& line : lines) {
        for (char c : line) TypeChar(x, c);
        TypeChar(x, '\n');
        std::this_thread::sleep_for(milliseconds(500));
    }
    const auto end = program.Ended(milliseconds(15000));
    if (!end) Fail("the program did not end after the session");
    std::printf("session peak-rss %.1f MB exit %d\n", static_cast<double>(end->first) / 1024, end->second);
    return 0;
}

// From the fork to the echo of a key typed as soon as the window is there: the program takes it at
// its first prompt.
std::optional<double> StartOnce(Server& x, const std::vector<char*>& argv, xcb_keycode_t one,
                                const Pels& want) {
    const auto start = Clock::now();
    Program program(argv);
    const xcb_window_t w = AwaitWindow(x, program, milliseconds(15000));
    while (!x.Focus(w) && Clock::now() - start < milliseconds(5000)) std::this_thread::yield();
    Type(x, one);
    return AwaitPels(x, w, want, start);
}

int Start(const Args& a) {
    int runs = 20;
    for (std::size_t i = 0; i < a.options.size(); ++i) {
        if (a.options[i] == "--runs")
            runs = Number(a.options, i);
        else
            Fail("unknown option " + a.options[i]);
    }
    if (a.programs.size() != 2) Fail("start wants two programs");
    Server x;
    const xcb_keycode_t one = x.Keycode(KeyOne), back = x.Keycode(KeyBackSpace);
    std::optional<Echo> echo;
    {
        Program program(a.programs[0]);
        const xcb_window_t w = AwaitWindow(x, program, milliseconds(15000));
        for (int tries = 0; tries < 5 && !echo; ++tries) {
            std::this_thread::sleep_for(milliseconds(500));
            x.Focus(w);
            echo = LearnEcho(x, w, one, back);
        }
    }
    if (!echo) Fail("no echo of a key at the prompt");
    std::vector<double> times[2];
    int lost = 0;
    for (int i = -2; i < runs; ++i)  // two warm-up runs
        for (int k = 0; k < 2; ++k) {
            const int p = (i & 1) ? 1 - k : k;  // each program first in every other round
            std::this_thread::sleep_for(milliseconds(100));
            const std::optional<double> t = StartOnce(x, a.programs[p], one, echo->inserted);
            if (!t)
                ++lost;
            else if (i >= 0)
                times[p].push_back(*t);
        }
    const double ta = Median(times[0]), tb = Median(times[1]);
    std::printf("start first %.1f second %.1f ms ratio %.3f n %zu %zu lost %d\n", ta, tb,
                tb > 0 ? ta / tb : 0, times[0].size(), times[1].size(), lost);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    if (argc >= 2 && std::strcmp(argv[1], "keys") == 0) return Keys(Split(argc, argv));
    if (argc >= 2 && std::strcmp(argv[1], "session") == 0) return Session(Split(argc, argv));
    if (argc >= 2 && std::strcmp(argv[1], "start") == 0) return Start(Split(argc, argv));
    std::fprintf(stderr,
                 "usage: x11_probe keys [--samples N] [--rounds R] WxH... -- PROGRAM [ARG...]\n"
                 "       x11_probe session [--client WxH] LINE... -- PROGRAM [ARG...]\n"
                 "       x11_probe start [--runs N] -- PROGRAM_A [ARG...] -- PROGRAM_B [ARG...]\n");
    return 2;
}
