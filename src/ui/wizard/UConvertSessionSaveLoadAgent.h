// Saves and reloads a session from the window: it joins the session, the
// form mapper that walks the window's controllers, and the session manager
// that asks the user and shows the save dialog.
#pragma once

#include <string>

class TConvertSession;
class TConvertSessionFormMapper;
class TSessionManager;

class TConvertSessionSaveLoadAgent {
 public:
  // None owned; all outlive the agent.
  TConvertSessionSaveLoadAgent(TConvertSession& session, TConvertSessionFormMapper& mapper,
                               TSessionManager& manager);

  // Before the window closes: the controls into the options; a new session
  // without a source, an unchanged session (or "no" to saving) may close, "cancel" keeps it open.
  // On "yes" the controls must pass their checks, and the save dialog follows; the window closes
  // when the session reached its file. Any exception on the way allows closing. True when the
  // window may close.
  bool SaveBeforeClose();
  // The checks, the controls into the options, then the save dialog. True
  // when the session's file exists afterwards.
  bool Save();
  // What a load found: the whole session, or a table that the source or
  // the target database no longer has.
  enum class TLoaded { Whole, SourceTableMissing, TargetTableMissing };
  // The session reads the file (and prepares its options), then the
  // controls show the options, with no change handler fired. An option
  // that cannot prepare (a table or query the database no longer answers)
  // is told in one message, and the controls load all the same, so that
  // the user can choose again. A missing source or target table is told in
  // a sentence naming the side (never in the database's own words); its
  // step is where to choose again.
  TLoaded Load(const std::string& fileName);

 private:
  TConvertSession& FSession;
  TConvertSessionFormMapper& FMapper;
  TSessionManager& FManager;
};
