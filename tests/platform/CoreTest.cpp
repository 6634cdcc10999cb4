// The core's rules without a display: queue order, sent and posted messages,
// WM_CLOSE → WM_QUIT, paints made from the invalid state, the system menu model,
// and the presentation space's save stack and page mapping. The headless backend serves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/Backend.h"
#include "core/base/Core.h"
#include "core/gpi/PresentationSpace.h"
#include "core/win/Queue.h"
#include "pm/pm.h"

namespace {

// One message as the window procedure got it. The first parameter is kept as a number so that a
// test can tell apart messages of the same kind, such as the WM_USER messages numbered 1, 2 and 3.
struct Seen {
    ULONG msg;
    ULONG mp1;
};
// Filled by Proc in the order of delivery. A posted message shows up here only once it is
// dispatched, a sent one as soon as WinSendMsg returns.
std::vector<Seen> seen;

// The client's window procedure. It records a message before answering it, so the list holds even
// those passed on to the default procedure. WM_PAINT must go through WinBeginPaint, which
// validates the window: without it the paint would stay pending and the loop in SetUp would not
// end.
MRESULT Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    seen.push_back({msg, LONGFROMMP(mp1)});
    if (msg == WM_PAINT) {
        HPS ps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
        WinEndPaint(ps);
        return nullptr;
    }
    if (msg == WM_CREATE || msg == WM_SIZE || msg == WM_CHAR || msg == WM_COMMAND || msg == WM_USER)
        return nullptr;
    // WM_CLOSE must reach the default procedure, whose answer to it is the WM_QUIT that the close
    // test waits for.
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// One queue, frame and client are made for the whole suite and shared by its tests. SetUp clears
// only messages and paints, so the client's size, the items added to the system menu and the
// frame's state carry over from one test to the next.
class Core : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        // CS_SIZEREDRAW makes a change of size invalidate the client, which the resize test relies
        // on.
        WinRegisterClass(hab, "Test", Proc, CS_SIZEREDRAW, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                      FCF_SHELLPOSITION | FCF_TASKLIST;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Test", "", 0, 0, 0, &client);
    }
    void SetUp() override {
        // Take whatever the previous test left: the first paint, or stray messages.
        QMSG m;
        // Both are asked because a paint is not in the queue but made from the invalid state.
        // WinGetMsg waits when there is nothing to take, so it is called only while one of them
        // holds. Its result is ignored: a leftover WM_QUIT gives FALSE and must not end the
        // draining early.
        while (!platform::core::QueueEmpty() || platform::core::PaintPending()) {
            WinGetMsg(hab, &m, 0, 0, 0);
            WinDispatchMsg(hab, &m);
        }
        // Comes after the loop, since dispatching the leftovers records them too.
        seen.clear();
    }
    static HAB hab;
    static HWND frame, client;
};
HAB Core::hab = 0;
HWND Core::frame = 0;
HWND Core::client = 0;

TEST_F(Core, CreationSendsCreateBeforeTheWindowIsShown) {
    // Creation already ran in the suite set-up; a fresh window shows the order.
    seen.clear();
    ULONG flags = FCF_SYSMENU;
    HWND c2 = NULLHANDLE;
    HWND f2 = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Test", "", 0, 0, 0, &c2);
    ASSERT_NE(f2, NULLHANDLE);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().msg, WM_CREATE);
    EXPECT_EQ(WinQueryWindow(c2, QW_PARENT), f2);
    EXPECT_NE(WinWindowFromID(f2, FID_SYSMENU), NULLHANDLE);
    WinDestroyWindow(f2);
    // Destroying the frame takes its client along: the old client handle no longer has a parent to
    // report.
    EXPECT_EQ(WinQueryWindow(c2, QW_PARENT), NULLHANDLE);
}

TEST_F(Core, PostedMessagesComeInOrderAndSentOnesAtOnce) {
    WinPostMsg(client, WM_USER, MPFROMLONG(1), nullptr);
    WinPostMsg(client, WM_USER, MPFROMLONG(2), nullptr);
    WinSendMsg(client, WM_USER, MPFROMLONG(3), nullptr);
    // Only the sent message has reached Proc so far, though it was made last; 1 and 2 still wait
    // in the queue.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].mp1, 3u);
    QMSG m;
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(LONGFROMMP(m.mp1), 1u);
    WinDispatchMsg(hab, &m);
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(LONGFROMMP(m.mp1), 2u);
}

TEST_F(Core, CloseBecomesQuitAndPaintWaitsForAnEmptyQueue) {
    // Invalidated before anything is posted, and yet its paint is the last to come: WM_USER,
    // WM_CLOSE, WM_QUIT, then WM_PAINT.
    WinInvalidateRect(client, nullptr, FALSE);
    WinPostMsg(client, WM_USER, nullptr, nullptr);
    platform::core::Events().CloseRequested(frame);
    QMSG m;
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, WM_USER);
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, WM_CLOSE);
    WinDispatchMsg(hab, &m);
    // The default answer to WM_CLOSE posted WM_QUIT, which comes before the paint.
    EXPECT_FALSE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, WM_QUIT);
    // WM_QUIT gives FALSE only for the call that takes it; the queue goes on serving afterwards.
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, WM_PAINT);
    WinDispatchMsg(hab, &m);
    EXPECT_FALSE(platform::core::PaintPending());
}

TEST_F(Core, ResizeSendsSizeAndInvalidatesUnderSizeRedraw) {
    // WM_SIZE is sent, not posted, so Proc has it without any message being fetched. The paint
    // this leaves pending is taken by the next SetUp.
    platform::core::Events().ClientResized(client, 300, 200);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].msg, WM_SIZE);
    EXPECT_TRUE(platform::core::PaintPending());
}

// The update region is the union of what was invalidated, within the window; WM_PAINT's WinBeginPaint hands
// its bounding rectangle and validates it. Client 300 × 200.
TEST_F(Core, PaintHandsTheBoundsOfTheInvalidatedRectangles) {
    // Rectangles are left, bottom, right, top, with right and top exclusive: one that starts at x
    // = 300 lies outside a client 300 wide. In the case cut at the edges, the two are clipped to
    // {0, 190, 20, 200} and {290, 0, 300, 3}, whose common bounds are the whole client.
    const struct {
        const char* what;
        std::vector<RECTL> invalidated;  // an empty list: WinInvalidateRect with no rectangle
        bool paint;
        RECTL handed;
    } cases[] = {
        {"one cell", {{8, 20, 16, 40}}, true, {8, 20, 16, 40}},
        {"two apart", {{8, 20, 16, 40}, {100, 150, 120, 180}}, true, {8, 20, 120, 180}},
        {"one inside another", {{0, 0, 50, 50}, {10, 10, 20, 20}}, true, {0, 0, 50, 50}},
        {"cut at the edges", {{-10, 190, 20, 260}, {290, -5, 400, 3}}, true, {0, 0, 300, 200}},
        {"outside the window", {{300, 0, 310, 10}, {0, -20, 10, 0}}, false, {0, 0, 0, 0}},
        {"empty", {{50, 50, 50, 60}}, false, {0, 0, 0, 0}},
        {"the whole window", {}, true, {0, 0, 300, 200}},
    };
    platform::core::Events().ClientResized(client, 300, 200);
    // The resize has just invalidated the client. This empty paint validates it, so that the first
    // case starts with nothing pending.
    HPS ps = WinBeginPaint(client, NULLHANDLE, nullptr);
    WinEndPaint(ps);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.invalidated.empty()) WinInvalidateRect(client, nullptr, FALSE);
        for (const RECTL& r : c.invalidated) WinInvalidateRect(client, &r, FALSE);
        EXPECT_EQ(platform::core::PaintPending(), c.paint);
        // Starts at values no case expects, so the zeros of the cases without a paint must have
        // been written by WinBeginPaint.
        RECTL got{-1, -1, -1, -1};
        ps = WinBeginPaint(client, NULLHANDLE, &got);
        // Checked before WinEndPaint: it is the beginning of the paint that validates the window.
        EXPECT_FALSE(platform::core::PaintPending());
        EXPECT_EQ(got.xLeft, c.handed.xLeft);
        EXPECT_EQ(got.yBottom, c.handed.yBottom);
        EXPECT_EQ(got.xRight, c.handed.xRight);
        EXPECT_EQ(got.yTop, c.handed.yTop);
        EXPECT_TRUE(WinEndPaint(ps));
    }
    // A window of no size still gets the paint its whole invalidation asks for.
    platform::core::Events().ClientResized(client, 0, 0);
    WinInvalidateRect(client, nullptr, FALSE);
    EXPECT_TRUE(platform::core::PaintPending());
}

TEST_F(Core, PointerMovesArePostedAndTheLatestReplacesOneNotYetTaken) {
    auto& events = platform::core::Events();
    events.MouseMoved(client, 5, 7);
    WinPostMsg(client, WM_USER, MPFROMLONG(1), nullptr);
    // Overwrites the waiting move in its place, so (-3, 9) still comes ahead of the WM_USER posted
    // before it.
    events.MouseMoved(client, -3, 9);
    events.MouseMoved(frame, 1, 1);  // not a client: nothing
    QMSG m;
    std::vector<Seen> got;
    while (!platform::core::QueueEmpty()) {
        WinGetMsg(hab, &m, 0, 0, 0);
        got.push_back({m.msg, LONGFROMMP(m.mp1)});
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].msg, WM_MOUSEMOVE);
    // The two coordinates travel as 16-bit halves of one number. -3 arrives as 65533, and the cast
    // to SHORT brings the sign back.
    EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMP(MPFROMLONG(got[0].mp1))), -3);
    EXPECT_EQ(static_cast<SHORT>(SHORT2FROMMP(MPFROMLONG(got[0].mp1))), 9);
    EXPECT_EQ(got[1].msg, WM_USER);
    // Once taken, the next move is a message of its own.
    events.MouseMoved(client, 4, 4);
    ASSERT_FALSE(platform::core::QueueEmpty());
    WinGetMsg(hab, &m, 0, 0, 0);
    EXPECT_EQ(m.msg, WM_MOUSEMOVE);
    EXPECT_EQ(LONGFROMMP(m.mp1), LONGFROMMP(MPFROM2SHORT(4, 4)));
}

TEST_F(Core, TipsBelongToClientWindows) {
    POINTL at{10, 20};
    EXPECT_EQ(WinShowTip(client, &at, "text"), TRUE);
    EXPECT_EQ(WinShowTip(client, nullptr, nullptr), TRUE);
    EXPECT_EQ(WinShowTip(client, nullptr, ""), TRUE);
    EXPECT_EQ(WinShowTip(client, nullptr, "text"), FALSE);  // a tip needs its place
    EXPECT_EQ(WinShowTip(frame, &at, "text"), FALSE);
    EXPECT_EQ(WinShowTip(NULLHANDLE, &at, "text"), FALSE);
}

TEST_F(Core, SystemMenuModel) {
    HWND sys = WinWindowFromID(frame, FID_SYSMENU);
    // The commands are not in the system menu itself but in the submenu of its first item, so the
    // item's id is asked by position and its submenu handle read from the item.
    USHORT top = SHORT1FROMMR(WinSendMsg(sys, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), nullptr));
    MENUITEM item{};
    ASSERT_TRUE(LONGFROMMR(WinSendMsg(sys, MM_QUERYITEM, MPFROM2SHORT(top, FALSE), MPFROMP(&item))));
    HWND pull = item.hwndSubMenu;
    ASSERT_NE(pull, NULLHANDLE);
    MENUITEM add{MIT_END, MIS_TEXT, 0, 77, NULLHANDLE, 0};
    WinSendMsg(pull, MM_INSERTITEM, MPFROMP(&add), MPFROMP("~Go"));
    platform::core::Events().MenuItemChosen(frame, 77);
    QMSG m;
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, WM_COMMAND);
    EXPECT_EQ(SHORT1FROMMP(m.mp1), 77);
    // Checked and unchecked, each attribute apart from the others; a checked item still sends its command.
    const auto attributes = [&] {
        // The answer holds just those attributes of the mask that are set, so one call tells
        // checked, disabled, both or neither.
        return SHORT1FROMMR(WinSendMsg(pull, MM_QUERYITEMATTR, MPFROM2SHORT(77, FALSE),
                                       MPFROMSHORT(MIA_CHECKED | MIA_DISABLED)));
    };
    EXPECT_EQ(attributes(), 0);
    // Sent to the top-level menu; the TRUE beside the id makes it search the submenus, where item
    // 77 is.
    WinSendMsg(sys, MM_SETITEMATTR, MPFROM2SHORT(77, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
    EXPECT_EQ(attributes(), MIA_CHECKED);
    EXPECT_EQ(
        SHORT1FROMMR(WinSendMsg(pull, MM_QUERYITEMATTR, MPFROM2SHORT(77, FALSE), MPFROMSHORT(MIA_DISABLED))),
        0);
    platform::core::Events().MenuItemChosen(frame, 77);
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(SHORT1FROMMP(m.mp1), 77);
    // The first half is the mask of attributes to change, the second their new values: both are
    // named and both cleared.
    WinSendMsg(pull, MM_SETITEMATTR, MPFROM2SHORT(77, FALSE), MPFROM2SHORT(MIA_CHECKED | MIA_DISABLED, 0));
    EXPECT_EQ(attributes(), 0);
    // Disabled through the top-level menu with a submenu search: choosing it sends nothing.
    WinSendMsg(sys, MM_SETITEMATTR, MPFROM2SHORT(77, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    platform::core::Events().MenuItemChosen(frame, 77);
    EXPECT_TRUE(platform::core::QueueEmpty());
    // Not found without the search.
    EXPECT_FALSE(
        LONGFROMMR(WinSendMsg(sys, MM_SETITEMATTR, MPFROM2SHORT(77, FALSE), MPFROM2SHORT(MIA_DISABLED, 0))));
    // The system Close command closes the frame, it never reaches the client as a command.
    platform::core::Events().MenuItemChosen(frame, SC_CLOSE);
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, WM_CLOSE);
}

// The program reads the system commands' attributes as the window's state leaves them.
TEST_F(Core, SystemCommandsFollowTheFrameState) {
    using platform::FrameState;
    HWND sys = WinWindowFromID(frame, FID_SYSMENU);
    // Searches the submenus, because the system commands are in the pull-down.
    const auto disabled = [&](USHORT id) {
        return SHORT1FROMMR(
                   WinSendMsg(sys, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_DISABLED))) != 0;
    };
    EXPECT_TRUE(disabled(SC_RESTORE)) << "a new frame is normal";
    EXPECT_FALSE(disabled(SC_MAXIMIZE));
    // Restore is disabled only in the normal state and Maximize only in the maximized one. The
    // last case returns to Maximized so that SC_MAXIMIZE is disabled when it is chosen after the
    // loop.
    const struct {
        FrameState state;
        bool restore, minimize, maximize, close;  // disabled
    } cases[] = {
        {FrameState::Maximized, false, false, true, false},
        {FrameState::Minimized, false, false, false, false},
        {FrameState::Normal, true, false, false, false},
        {FrameState::Maximized, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        platform::core::Events().FrameStateChanged(frame, c.state);
        EXPECT_EQ(disabled(SC_RESTORE), c.restore);
        EXPECT_EQ(disabled(SC_MINIMIZE), c.minimize);
        EXPECT_EQ(disabled(SC_MAXIMIZE), c.maximize);
        EXPECT_EQ(disabled(SC_CLOSE), c.close);
    }
    // A disabled system command does nothing when chosen; Close, never disabled, still closes.
    platform::core::Events().MenuItemChosen(frame, SC_MAXIMIZE);
    EXPECT_TRUE(platform::core::QueueEmpty());
    platform::core::Events().MenuItemChosen(frame, SC_CLOSE);
    QMSG m;
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, WM_CLOSE);
}

TEST_F(Core, SaveAndRestoreBringBackTheWholeState) {
    HPS ps = WinGetPS(client);
    GpiSetBackColor(ps, CLR_WHITE);
    FATTRS f{};
    f.usRecordLength = sizeof f;
    f.lMaxBaselineExt = 16;
    f.lAveCharWidth = 8;
    GpiCreateLogFont(ps, nullptr, 2, &f);
    GpiSetCharSet(ps, 2);
    // What is set before this line must come back: the white background and character set 2. What
    // follows changes the units, viewport, model transform, colour and character set, which the
    // restore must undo.
    LONG id = GpiSavePS(ps);
    EXPECT_EQ(id, 1);
    SIZEL page{11000, 8500};
    GpiSetPS(ps, &page, PU_ARBITRARY);
    RECTL vp{0, 0, 640, 400};
    GpiSetPageViewport(ps, &vp);
    MATRIXLF m{};
    FIXED scale[2] = {90000, 90000};
    GpiRotate(ps, &m, TRANSFORM_REPLACE, MAKEFIXED(90, 0), nullptr);
    GpiScale(ps, &m, TRANSFORM_ADD, scale, nullptr);
    GpiSetModelTransformMatrix(ps, 9, &m, TRANSFORM_REPLACE);
    GpiSetColor(ps, CLR_RED);
    GpiSetCharSet(ps, LCID_DEFAULT);
    ASSERT_TRUE(GpiRestorePS(ps, id));
    auto* p = platform::FindPs(ps);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->state.units, PU_PELS);
    EXPECT_FALSE(p->state.viewportSet);
    // No colour was set before the save, so the default returns, not the red set after it.
    EXPECT_EQ(p->state.color, CLR_DEFAULT);
    EXPECT_EQ(p->state.backColor, CLR_WHITE);
    EXPECT_EQ(p->state.charSet, 2);
    EXPECT_EQ(p->state.model.fxM11, MAKEFIXED(1, 0));
    EXPECT_FALSE(GpiRestorePS(ps, id));  // gone from the stack
    WinReleasePS(ps);
}

TEST_F(Core, PageMapsOntoTheViewportWithYUpAndTheModelTransformFirst) {
    HPS ps = WinGetPS(client);
    SIZEL page{11000, 8500};
    GpiSetPS(ps, &page, PU_ARBITRARY);
    RECTL vp{0, 0, 800, 600};
    GpiSetPageViewport(ps, &vp);
    auto* p = platform::FindPs(ps);
    double x, y;
    // The page's 11000 × 8500 units are spread over 800 × 600 pels, each axis on its own scale:
    // 1500 units give about 109.09 across and 105.88 up.
    platform::WorldToDevice(*p).Apply(1500, 1500, x, y);
    EXPECT_DOUBLE_EQ(x, 1500.0 * 800 / 11000);
    EXPECT_DOUBLE_EQ(y, 1500.0 * 600 / 8500);
    // The large layout: a quarter turn, enlarged by 90000/65536, moved right by 11500.
    MATRIXLF m{};
    // Fixed-point numbers with 16 fraction bits: 90000 / 65536 = 1.373291015625.
    FIXED scale[2] = {90000, 90000};
    GpiRotate(ps, &m, TRANSFORM_REPLACE, MAKEFIXED(90, 0), nullptr);
    GpiScale(ps, &m, TRANSFORM_ADD, scale, nullptr);
    // Set after turning and scaling, so the move itself is neither turned nor enlarged. The
    // quarter turn takes (x, y) to (-y, x), so (9500, 1500) becomes (-1500, 9500), then about
    // (-2059.94, 13046.26) enlarged, and (9440.06, 13046.26) once moved.
    m.lM31 = 11500;
    m.lM32 = 0;
    GpiSetModelTransformMatrix(ps, 9, &m, TRANSFORM_REPLACE);
    platform::Affine world = platform::FromMatrix(p->state.model);
    world.Apply(1500, 1500, x, y);
    EXPECT_DOUBLE_EQ(x, 11500 - 1.373291015625 * 1500);
    EXPECT_DOUBLE_EQ(y, 1.373291015625 * 1500);
    world.Apply(9500, 1500, x, y);
    EXPECT_NEAR(x, 9440, 0.5);
    EXPECT_NEAR(y, 13046, 0.5);
    // A zero-sized viewport draws nothing.
    RECTL empty{0, 0, 0, 0};
    GpiSetPageViewport(ps, &empty);
    EXPECT_FALSE(platform::WorldToDevice(*p).Drawable());
    WinReleasePS(ps);
}

}  // namespace
