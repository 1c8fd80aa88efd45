/*
 * Decides whether a session run can read its source as one instant, takes that hold through the
 * source connection, and writes a description line saying why or why not. The constructor checks
 * its conditions in order and stops at the first that fails, leaving FHeld null. Only a successful
 * BeginReadInstant sets FHeld. Release, which the destructor also runs, ends the hold once.
 */
#include "USourceInstant.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "UException.h"
#include "ULog.h"
#include "UStrUtils.h"
#include "UUniConnection.h"

namespace {

// True for the same connection object or for two names of one file; any filesystem error, such as
// a file that does not exist, counts as different files.
bool SameFile(const TUniConnection& a, const TUniConnection& b) {
  if (&a == &b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a.Database(), b.Database(), ec) && !ec;
}

// A failing query gives "unknown", so the description can still be built.
std::string ModeText(TUniConnection& source) {
  try {
    return UpperCase(source.JournalMode());
  } catch (const Exception&) {
    return "unknown";
  }
}

}  // namespace

TSourceInstant::TSourceInstant(TUniConnection* source, const TUniConnection* target, bool on) {
  if (!source || !source->Connected()) return;
  const std::string mode = ModeText(*source);
  const std::string intro = "Source journal mode " + mode + ": ";
  const std::string apart = ", items may be read at different moments.";
  if (!on) {
    FDescription = intro + "ReadAsOneInstant is off" + apart;
    return;
  }
  if (target && target->Connected() && SameFile(*source, *target)) {
    FDescription = intro + "the source is also the target" + apart;
    return;
  }
  if (source->InTransaction()) {
    FDescription = intro + "a transaction is open on the source" + apart;
    return;
  }
  TUniConnection::TReadHold hold;
  try {
    hold = source->BeginReadInstant();
  } catch (const Exception& e) {
    // The items read the source as before, and fail as before when it
    // cannot be read at all.
    FDescription = intro + "it cannot be held" + apart + " " + e.Message();
    TLog::GlobalLogger().Warn(FDescription);
    return;
  }
  // Set only after the hold succeeded, so Release never ends a read that was not begun.
  FHeld = source;
  // Read again inside the transaction: the file's own mode.
  FDescription = "Source journal mode " + ModeText(*source) + ": read as one instant; " +
                 (hold == TUniConnection::TReadHold::Snapshot
                      ? "programs writing the source are not held up, and what they write "
                        "meanwhile is not copied."
                      : "programs writing the source wait until the run has read it.");
  if (hold == TUniConnection::TReadHold::Shared)
    FDescription +=
        " Another program holds its write lock: the source is held by a read lock, "
        "and its tables are copied row by row.";
}

TSourceInstant::~TSourceInstant() { Release(); }

void TSourceInstant::Release() {
  // exchange clears FHeld first, so a second Release, such as the destructor's after an explicit
  // one, does nothing.
  TUniConnection* source = std::exchange(FHeld, nullptr);
  if (!source || !source->Connected()) return;
  // Errors are logged, not thrown, because the destructor calls this.
  try {
    source->EndReadInstant();
  } catch (const Exception& e) {
    TLog::GlobalLogger().Error(std::string("Cannot end the read of the source: ") + e.what());
  }
}
