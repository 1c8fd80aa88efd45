// What a command-line run tells the shell through its exit code: 0 when
// every session ran and every item succeeded, 1 when anything failed (logon,
// a missing or invalid session, workspace or SQL file, an item "Failed", a
// failing SQL statement, a bad command line), 2 when everything ran but
// some item was "Partly" (rows rejected or the run stopped early).
#pragma once

class TCmdLineOutcome {
 public:
  static constexpr int kSuccess = 0;
  static constexpr int kFailed = 1;
  static constexpr int kPartly = 2;

  void AddFailure() { ++FFailures; }
  void AddPartly() { ++FPartly; }
  // Adds the outcome of one session run.
  void AddItems(int failed, int partly) {
    FFailures += failed;
    FPartly += partly;
  }
  int Failures() const { return FFailures; }
  int Partly() const { return FPartly; }
  // A failure outweighs a partial result.
  int ExitCode() const;

  // The exit code of the process: set by the command line, read by main
  // after the application object is gone. 0 until set.
  static void SetProcessExitCode(int code);
  static int ProcessExitCode();

 private:
  int FFailures = 0;
  int FPartly = 0;
};
