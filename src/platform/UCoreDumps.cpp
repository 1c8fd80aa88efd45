/*
 * Turns off core dumps through the core size limit and the dumpable flag, and checks both.
 */
#include "UCoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

bool TCoreDumps::Apply(bool allow) {
  if (allow) return true;
  const struct rlimit none = {0, 0};
  const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
  // Both steps run even when the first fails.
  const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
  return limited && undumpable;
}

bool TCoreDumps::AreDisabled() {
  struct rlimit limit = {};
  if (::getrlimit(RLIMIT_CORE, &limit) == 0 && limit.rlim_cur == 0) return true;
  return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
}
