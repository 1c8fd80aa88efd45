// Core dumps are switched off in a child process, never in the test process
// itself: the switch cannot be undone once the hard limit is 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "UCoreDumps.h"

namespace {

// Runs body in a forked child and answers the child's wait status.
int InChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  EXPECT_GT(pid, 0);
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  return status;
}

TEST(CoreDumpsTest, DisablingSetsTheLimitToZeroAndMakesTheProcessUndumpable) {
  const int status = InChild([] {
    if (!TCoreDumps::Apply(false)) return 10;
    struct rlimit limit = {1, 1};
    if (::getrlimit(RLIMIT_CORE, &limit) != 0) return 11;
    if (limit.rlim_cur != 0 || limit.rlim_max != 0) return 12;
    if (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0) return 13;
    // The hard limit is 0: the process cannot raise it again by itself.
    const struct rlimit raise = {RLIM_INFINITY, RLIM_INFINITY};
    if (::getuid() != 0 && ::setrlimit(RLIMIT_CORE, &raise) == 0) return 14;
    return TCoreDumps::AreDisabled() ? 0 : 15;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(CoreDumpsTest, ACrashAfterDisablingLeavesNoCore) {
  const int status = InChild([] {
    // A limit of its own that would allow a core, then the switch.
    const struct rlimit some = {RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_CORE, &some);
    TCoreDumps::Apply(false);
    ::signal(SIGABRT, SIG_DFL);
    ::abort();
    return 0;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_FALSE(WCOREDUMP(status));
}

TEST(CoreDumpsTest, AllowingLeavesTheProcessAsItWas) {
  const int status = InChild([] {
    struct rlimit before = {}, after = {};
    ::getrlimit(RLIMIT_CORE, &before);
    const int dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    if (!TCoreDumps::Apply(true)) return 10;
    ::getrlimit(RLIMIT_CORE, &after);
    if (after.rlim_cur != before.rlim_cur || after.rlim_max != before.rlim_max) return 11;
    return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == dumpable ? 0 : 12;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
