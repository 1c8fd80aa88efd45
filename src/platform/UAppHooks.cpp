/*
 * Stores three optional callbacks and forwards each call to its callback when one is installed.
 */
#include "UAppHooks.h"

namespace {
// Function-local statics are built on first use, whatever order other files' static objects start
// in.
TAppHooks::TProcessMessages& ProcessMessagesHook() {
  static TAppHooks::TProcessMessages hook;
  return hook;
}
TAppHooks::TShowErrorReport& ShowErrorReportHook() {
  static TAppHooks::TShowErrorReport hook;
  return hook;
}
TAppHooks::TUnhandledException& UnhandledExceptionHook() {
  static TAppHooks::TUnhandledException hook;
  return hook;
}
}  // namespace

void TAppHooks::ProcessMessages() {
  // The emptiness check matters: calling an empty std::function throws std::bad_function_call.
  if (ProcessMessagesHook()) ProcessMessagesHook()();
}
void TAppHooks::SetProcessMessages(TProcessMessages hook) {
  // Moving an empty function in removes the hook.
  ProcessMessagesHook() = std::move(hook);
}

TAppHooks::TProcessMessages TAppHooks::GetProcessMessages() { return ProcessMessagesHook(); }

void TAppHooks::ShowErrorReport(const std::string& message) {
  if (ShowErrorReportHook()) ShowErrorReportHook()(message);
}
void TAppHooks::SetShowErrorReport(TShowErrorReport hook) {
  ShowErrorReportHook() = std::move(hook);
}

void TAppHooks::HandleUnhandledException(const std::exception& e) {
  if (UnhandledExceptionHook()) UnhandledExceptionHook()(e);
}
void TAppHooks::SetUnhandledException(TUnhandledException hook) {
  UnhandledExceptionHook() = std::move(hook);
}
