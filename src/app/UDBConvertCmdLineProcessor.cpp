#include "UDBConvertCmdLineProcessor.h"

#include <unistd.h>

#include <memory>

#include "UConvertSessionCmdHandler.h"
#include "UDBLogon.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "UFileUtils.h"
#include "UIniFile.h"
#include "ULogger.h"
#include "USessionObjectFactory.h"
#include "UStrUtils.h"
#include "UUniSqlExecutor.h"

namespace {

bool IsLogonParam(const std::string& name) {
  return ContainsText(name, "database") || ContainsText(name, "server") ||
         ContainsText(name, "password") || ContainsText(name, "unicode");
}

// Why the file cannot be a session file, or empty when it may be one. The
// session reader would take a folder, an empty or a binary file for a
// session of defaults and fail later with a message about a table.
std::string SessionFileProblem(const std::string& name) {
  if (DirectoryExists(name)) return "session file: " + name + " is a directory.";
  std::string bytes;
  try {
    bytes = ReadTextFile(name);
  } catch (const Exception& e) {
    return e.Message();
  }
  if (Trim(bytes).empty()) return "session file: " + name + " is empty.";
  if (bytes.find('\0') != std::string::npos)
    return "invalid session file: " + name + " (not a text file)";
  return std::string();
}

bool HoldsControlCharacter(std::string_view line) {
  for (char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7F) return true;
  }
  return false;
}

}  // namespace

bool TDBConvertCmdLineProcessor::IsKnownParam(const std::string& name) const {
  static const char* const kNames[] = {"session", "workspace", "source_sql", "dest_sql", "sql"};
  for (const char* n : kNames)
    if (SameText(name, n)) return true;
  return IsLogonParam(name) || TCmdLineProcessor::IsKnownParam(name);
}

bool TDBConvertCmdLineProcessor::Execute() {
  FSession = ParamValue("session");
  if (!Logon()) {
    FOutcome.AddFailure();
    return false;
  }
  FWorkspace = ParamValue("workspace");
  if (!FWorkspace.empty()) {
    RunWorkspace();
  } else if (!FSession.empty()) {
    RunSession();
  } else {
    static const char* const kSql[][2] = {
        {"source_sql", "source"}, {"dest_sql", "dest"}, {"sql", "check"}};
    for (const auto& s : kSql) {
      FSqlFile = ParamValue(s[0]);
      if (FSqlFile.empty()) continue;
      FSqlTarget = s[1];
      RunSqlFile();
      return true;
    }
    // Only a logon was asked for; it went well, but say that nothing ran.
    FCmdLineLogger.Warn(
        "nothing to run: give session=, workspace=, source_sql=, dest_sql= or sql=.");
  }
  return true;
}

bool TDBConvertCmdLineProcessor::HasSection(const std::string& section) const {
  if (FSession.empty() || !FileExists(FSession)) return false;
  TStringList sections;
  TIniFile(FSession).ReadSections(sections);
  return sections.IndexOf(section) >= 0;
}

bool TDBConvertCmdLineProcessor::Logon() {
  if (!FSourceDBObjectFactory && !FDestDBObjectFactory) return true;
  bool byParams = false;
  for (int i = 0; i < FParams.Count(); ++i)
    if (ContainsText(FParams.Names(i), "database") || ContainsText(FParams.Names(i), "server"))
      byParams = true;
  try {
    if (FSourceDBObjectFactory && !LogonSource(byParams)) return false;
    if (FDestDBObjectFactory && FDestDBObjectFactory != FSourceDBObjectFactory)
      return LogonTarget(byParams);
    return true;
  } catch (const Exception& e) {
    FCmdLineLogger.Error(e.Message());
    return false;
  }
}

bool TDBConvertCmdLineProcessor::LogonSource(bool byParams) {
  TDBLogon& logon = FSourceDBObjectFactory->GetDBLogon();
  if (byParams) return logon.LogonFromParams(FParams);
  if (HasSection("SourceDB")) return logon.LogonFromIni(FSession, "SourceDB");
  if (FDestDBObjectFactory == FSourceDBObjectFactory && HasSection("TargetDB"))
    return logon.LogonFromIni(FSession, "TargetDB");
  FCmdLineLogger.Error("Can not logon Source DB, no cmd params, no ini values.");
  return false;
}

bool TDBConvertCmdLineProcessor::LogonTarget(bool byParams) {
  TDBLogon& logon = FDestDBObjectFactory->GetDBLogon();
  if (byParams) return logon.LogonFromParams(FParams);
  if (HasSection("TargetDB")) return logon.LogonFromIni(FSession, "TargetDB");
  FCmdLineLogger.Error("Can not logon Target DB, no cmd params, no ini values.");
  return false;
}

void TDBConvertCmdLineProcessor::RunWorkspace() {
  if (!FileExists(FWorkspace)) {
    Fail("workspace file: " + FWorkspace + " not exists.");
    return;
  }
  FCmdLineLogger.Info(FWorkspace);
  TStringList lines;
  lines.SetText(ReadTextFile(FWorkspace));
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    // Blank lines separate groups of sessions; they name no file.
    if (Trim(line).empty()) continue;
    // A NUL would cut the name short to another file's name; a binary
    // line names no file at all.
    if (HoldsControlCharacter(line)) {
      Fail("workspace file: " + FWorkspace + ": line " + IntToStr(i + 1) +
           " names no file (it holds control characters).");
      continue;
    }
    FSession = Trim(line);
    RunSession();
  }
}

void TDBConvertCmdLineProcessor::RunSession() {
  if (!FileExists(FSession) && !DirectoryExists(FSession)) {
    Fail("session file: " + FSession + " not exists.");
    return;
  }
  FCmdLineLogger.Info(FSession);
  if (!IsSessionFile(FSession)) {
    Fail("invalid session file: " + FSession);
    return;
  }
  if (std::string problem = SessionFileProblem(FSession); !problem.empty()) {
    Fail(problem);
    return;
  }
  RunSessionFile(FSession);
}

bool TDBConvertCmdLineProcessor::IsSessionFile(const std::string& fileName) const {
  return FSessionObjectFactory && FSessionObjectFactory->IsSessionFile(fileName);
}

void TDBConvertCmdLineProcessor::RunSessionFile(const std::string& fileName) {
  std::FILE* progress = ::isatty(::fileno(FErr)) ? FErr : nullptr;
  TConvertSessionCmdHandler handler(FSessionObjectFactory, progress);
  TConvertRunResult r;
  try {
    r = handler.Run(fileName, FLogFile);
  } catch (const Exception& e) {
    Fail("session file: " + fileName + ": " + e.Message());
    return;
  }
  FOutcome.AddItems(r.Failed, r.Partly);
  const std::string items = " of " + IntToStr(r.ItemCount) + " items ";
  if (r.Failed > 0) {
    FCmdLineLogger.Error("session file: " + fileName + ": " + IntToStr(r.Failed) + items +
                         "failed: " + handler.FirstFailure());
  } else if (!r.Completed) {
    Fail("session file: " + fileName + ": the run did not complete: " + handler.FirstFailure());
  }
  if (r.Partly > 0 || r.Stopped) {
    if (r.Partly == 0) FOutcome.AddPartly();
    FCmdLineLogger.Warn("session file: " + fileName + ": " + IntToStr(r.Partly) + items +
                        "copied only part of their rows.");
  }
  FCmdLineLogger.Info("session file: " + fileName + ": " + IntToStr(r.TotalRows) +
                      " rows copied, " + IntToStr(r.Succeeded) + items + "succeeded.");
}

void TDBConvertCmdLineProcessor::RunSqlFile() {
  TDBObjectFactory* factory = nullptr;
  if (FSqlTarget == "source")
    factory = FSourceDBObjectFactory;
  else if (FSqlTarget == "dest")
    factory = FDestDBObjectFactory;
  else
    factory = FSourceDBObjectFactory ? FSourceDBObjectFactory : FDestDBObjectFactory;
  if (!factory) {
    Fail("can not execute sql file, check your parameter sql/source_sql/dest_sql.");
    return;
  }
  FCmdLineLogger.Info("start execute sql.");
  auto executor = std::make_unique<TUniSqlExecutor>();
  try {
    executor->SetConnection(&factory->GetConnection());
    const std::string text = ReadTextFile(FSqlFile);
    FCmdLineLogger.Info(text);
    if (!executor->Execute(text)) Fail("exception: the SQL file did not run to its end.");
  } catch (const Exception& e) {
    Fail("exception: " + e.Message());
  }
  executor.reset();
  FCmdLineLogger.Info("end execute sql.");
}
