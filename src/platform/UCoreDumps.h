// Whether this process may leave a core file. A core file holds the whole
// memory of the process, and with it every logon password the run has read
// (from the command line, a session file or a logon form). So the program
// turns core dumps off at start, unless the user's configuration allows
// them for debugging.
#pragma once

class TCoreDumps {
 public:
  // allow false: the core size limit becomes 0 (soft and hard limit) and the
  // process is marked not dumpable, which keeps the kernel from writing a
  // core even to a core-pattern pipe and keeps other processes of the same
  // user from reading this one's memory. allow true: nothing changes.
  // Answers false when the system refused a step; the caller goes on, the
  // other step still holds.
  static bool Apply(bool allow);

  // True when this process can leave no core file: its core size limit is
  // 0 or it is not dumpable.
  static bool AreDisabled();
};
