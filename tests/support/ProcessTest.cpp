// The one spawner: input in, output, errors and exit code out, the environment changed as asked,
// a child killed at its deadline with a word saying so, and a conversation line by line.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/Process.h"

namespace {

using support::milliseconds;

TEST(Process, RunFeedsInputAndCollectsOutputErrorsAndCode) {
    const support::Result r =
        support::Run({"sh", "-c", "read line; echo \"out $line\"; echo err >&2; exit 3"}, {},
                     milliseconds(10000), "typed\n");
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.code, 3);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.out, "out typed\n");
    EXPECT_EQ(r.err, "err\n");
}

TEST(Process, EnvironmentEntriesSetAndRemove) {
    setenv("VELTRA_PROCESS_TEST_KEPT", "kept", 1);
    setenv("VELTRA_PROCESS_TEST_GONE", "there", 1);
    const support::Result r =
        support::Run({"sh", "-c",
                      "echo ${VELTRA_PROCESS_TEST_KEPT-unset} ${VELTRA_PROCESS_TEST_GONE-unset} "
                      "${VELTRA_PROCESS_TEST_NEW-unset}"},
                     {{"VELTRA_PROCESS_TEST_GONE", std::nullopt}, {"VELTRA_PROCESS_TEST_NEW", "new"}});
    EXPECT_TRUE(r.Ok()) << r.err;
    EXPECT_EQ(r.out, "kept unset new\n");
}

TEST(Process, KilledAtTheDeadlineAndSaysSo) {
    // The child's own child holds the output open too: the whole group goes. The deadline leaves a loaded
    // machine time to start sh and let it write.
    const support::Result r =
        support::Run({"sh", "-c", "echo started; sleep 30 & wait"}, {}, milliseconds(2000));
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.code, -1);
    EXPECT_EQ(r.out, "started\n");
    EXPECT_NE(r.err.find("killed at the deadline of 2000 ms"), std::string::npos) << r.err;
}

TEST(Process, ExitBySignalAndAMissingProgram) {
    EXPECT_EQ(support::Run({"sh", "-c", "kill -TERM $$"}).code, 128 + 15);
    const support::Result missing = support::Run({"veltra-no-such-program"});
    EXPECT_EQ(missing.code, 127);
    EXPECT_NE(missing.err.find("cannot start veltra-no-such-program"), std::string::npos) << missing.err;
}

TEST(Process, ConversationLineByLine) {
    support::Child child({"cat"}, {});
    child.Send("one\ntwo\nthree\n");
    EXPECT_EQ(child.ReadUntil([](const std::string& line) { return line == "two"; }, milliseconds(10000)),
              "one\ntwo\n");
    EXPECT_TRUE(child.Running());
    child.Send("four\n");
    const support::Result r = child.Finish(milliseconds(10000));
    EXPECT_TRUE(r.Ok()) << r.err;
    EXPECT_EQ(r.out, "three\nfour\n");
}

TEST(Process, ABackgroundChildIsStopped) {
    const std::string log = ::testing::TempDir() + "veltra-process-test.log";
    support::Child child({"sh", "-c", "echo up; exec sleep 30"}, {}, log);
    EXPECT_TRUE(child.Running());
    EXPECT_FALSE(child.WaitExit(milliseconds(100)).has_value());
    child.Stop();
    EXPECT_FALSE(child.Running());
    EXPECT_EQ(child.WaitExit(milliseconds(0)), 128 + 15);
    std::remove(log.c_str());
}

}  // namespace
