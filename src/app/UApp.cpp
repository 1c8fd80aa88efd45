/*
 * Implements the application object's run logic. A non-owning pointer names the current
 * application and a separate holder owns it, and the constructor routes unhandled exceptions
 * through that pointer to HandleException. Run reads the process arguments into a start request,
 * then reports a refusal, runs the command line with failures turned into exit codes, or runs the
 * window with an error-level file log around RunGUI. GetAppInfo builds report text from the OS
 * release file, the locale environment and the locale's decimal separator.
 */
#include "UApp.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "UAppFolders.h"
#include "UAppHooks.h"
#include "UAppStores.h"
#include "UCmdLineOutcome.h"
#include "UException.h"
#include "UExceptionStat.h"
#include "UFileUtils.h"
#include "ULog.h"
#include "UProcessArgs.h"
#include "UStrUtils.h"

namespace {

// Not owning; until something stores the application here, the unhandled-exception hook drops
// every exception.
TApp* AppInstance = nullptr;

// A function-local static, so the holder is built on first use.
std::unique_ptr<TApp>& OwnedInstance() {
  static std::unique_ptr<TApp> owner;
  return owner;
}

// "PRETTY_NAME" of /etc/os-release and the kernel, e.g.
// "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64 x86_64".
std::string OperatingSystemText() {
  std::string name;
  std::ifstream in("/etc/os-release");
  for (std::string line; std::getline(in, line);) {
    // Each PRETTY_NAME line overwrites the last, so the last one wins; quotes are stripped only
    // when both ends have one.
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    name = Trim(line.substr(12));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
      name = name.substr(1, name.size() - 2);
  }
  utsname u{};
  std::string kernel = ::uname(&u) == 0 ? std::string(u.sysname) + " " + u.release + " " + u.machine
                                        : std::string("Linux");
  return name.empty() ? kernel : name + ", " + kernel;
}

// The user's language setting as the locale names it ("en_US.UTF-8").
std::string SystemLanguageText() {
  // LC_ALL outranks LC_MESSAGES, which outranks LANG; an unset or empty variable is skipped, and
  // "C" is used when none is set.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return "C";
}

// The decimal separator of the user's locale, read without changing the
// locale of the process.
std::string DecimalSeparatorText() {
  // The name "" takes LC_NUMERIC from the environment into a separate locale object; the separator
  // is copied out before that object is freed.
  locale_t loc = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (!loc) return ".";
  std::string sep = ::nl_langinfo_l(RADIXCHAR, loc);
  ::freelocale(loc);
  return sep;
}

}  // namespace

TApp::TApp() : FExeName(ExeNameFromPath(TProcessArgs::ParamStr(0))) {
  // The hook reads AppInstance when an exception arrives, not when the hook is installed.
  TAppHooks::SetUnhandledException([](const std::exception& e) {
    if (AppInstance) AppInstance->HandleException(e);
  });
}

TApp::~TApp() { FreeLogAppenders(); }

TApp& TApp::Instance() {
  if (!AppInstance) throw Exception("TApp not create.");
  return *AppInstance;
}

bool TApp::InstanceExists() { return AppInstance != nullptr; }

TApp* TApp::StoredInstance() { return AppInstance; }
void TApp::SetStoredInstance(TApp* app) { AppInstance = app; }

void TApp::AdoptInstance(std::unique_ptr<TApp> app) { OwnedInstance() = std::move(app); }

void TApp::FreeInstance() { OwnedInstance().reset(); }

bool TApp::IsCmdLineMode() const {
  const TStartRequest::TKind kind = StartRequest().Kind;
  // A refused start counts as command-line mode, so a rejected argument never opens the window.
  return kind == TStartRequest::skCmdLine || kind == TStartRequest::skRefused;
}

bool TApp::IsSessionFileName(const std::string&) const { return false; }

TStartRequest TApp::StartRequest() const {
  std::vector<std::string> args;
  // Argument 0, the executable, is left out.
  for (int i = 1; i <= TProcessArgs::ParamCount(); ++i) args.push_back(TProcessArgs::ParamStr(i));
  return TStartRequest::FromArgs(
      args, [this](const std::string& name) { return IsSessionFileName(name); }, FExeName);
}

void TApp::Run() {
  TLog::GlobalLogger().Debug("Start " + FExeName);
  const TStartRequest start = StartRequest();
  if (start.Kind == TStartRequest::skRefused) {
    TLog::GlobalLogger().Debug(start.Message);
    std::fprintf(stderr, "%s: error: %s\n", FExeName.c_str(), start.Message.c_str());
    TCmdLineOutcome::SetProcessExitCode(TCmdLineOutcome::kFailed);
    return;
  }
  if (IsCmdLineMode()) {
    try {
      RunCmdLine();
    } catch (const Exception& e) {
      TLog::GlobalLogger().Debug(e.Message());
      std::fprintf(stderr, "%s: %s\n", FExeName.c_str(), e.Message().c_str());
      TCmdLineOutcome::SetProcessExitCode(TCmdLineOutcome::kFailed);
    } catch (const EAbort&) {
      // A silent abort ends the run without a report, but not as a success.
      TCmdLineOutcome::SetProcessExitCode(TCmdLineOutcome::kFailed);
    }
    return;
  }
  // No update notice is started: the program does not use the network.
  FFileToOpen = start.FileName;
  // Set before RunGUI so that HandleException shows its reports in the window.
  FGUIMode = true;
  SetGUIMode(true);
  AddLogAppenders();
  try {
    RunGUI();
  } catch (...) {
    FreeLogAppenders();
    throw;
  }
  FreeLogAppenders();
}

bool TApp::RunCmdLine() { return false; }

std::string TApp::GetAppInfo() const {
  return OperatingSystemText() + "\r\n" + "System Language: " + SystemLanguageText() + "\r\n" +
         "System Decimal Separator: " + DecimalSeparatorText();
}

void TApp::HandleException(const std::exception& e) {
  if (dynamic_cast<const EAbort*>(&e)) return;
  std::string message = e.what();
  TLog::GlobalLogger().Error(message);
  if (FGUIMode) TAppHooks::ShowErrorReport(message);
  TExceptionStat::ClearCollectedErrors();
}

std::string TApp::ExeNameFromPath(const std::string& path) {
  std::string name = ExtractFileName(path);
  // For example, "tabulo.exe" becomes "tabulo" and "a.exe.bak" becomes "a.bak".
  size_t ext = name.find(".exe");
  if (ext != std::string::npos) name.erase(ext, 4);
  return name;
}

void TApp::AddLogAppenders() {
  FFileLogAppender =
      std::make_unique<TFileLogAppender>(GetAppDataFolder(FExeName) + "exception.log");
  FFileLogAppender->SetLevelError();
  TLog::GlobalLogger().AddAppender(FFileLogAppender.get());
  TExceptionStat::StartErrorCollection();
}

void TApp::FreeLogAppenders() {
  // Error collection is stopped only when AddLogAppenders started it.
  if (!FFileLogAppender) return;
  TLog::GlobalLogger().RemoveAppender(FFileLogAppender.get());
  FFileLogAppender.reset();
  TExceptionStat::StopErrorCollection();
}
