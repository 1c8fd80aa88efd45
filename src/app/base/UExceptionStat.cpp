/*
 * Keeps one optional memory sink in a function-local static. Start creates it at error level and
 * adds it to the global logger. Stop removes it from the logger before freeing it. The other calls
 * read or clear its text and do nothing when there is no sink.
 */
#include "UExceptionStat.h"

#include <memory>

#include "UAppHooks.h"
#include "ULog.h"
#include "UMemoryLogAppender.h"

namespace {
std::unique_ptr<TMemoryLogAppender>& Collector() {
  static std::unique_ptr<TMemoryLogAppender> sink;
  return sink;
}
}  // namespace

void TExceptionStat::StartErrorCollection() {
  // A second start keeps the existing sink and the text it holds.
  if (Collector()) return;
  Collector() = std::make_unique<TMemoryLogAppender>(kMaxLength);
  Collector()->SetLevelError();
  TLog::GlobalLogger().AddAppender(Collector().get());
}

void TExceptionStat::StopErrorCollection() {
  if (!Collector()) return;
  TLog::GlobalLogger().RemoveAppender(Collector().get());
  Collector().reset();
}

bool TExceptionStat::HasCollectedErrors() { return Collector() && !Collector()->GetText().empty(); }

void TExceptionStat::ClearCollectedErrors() {
  if (Collector()) Collector()->Clear();
}

std::string TExceptionStat::CollectedErrors() {
  return Collector() ? Collector()->GetText() : std::string();
}

void TExceptionStat::ShowCollectedErrors(const std::string& text) {
  if (!HasCollectedErrors()) return;
  TAppHooks::ShowErrorReport(text);
  ClearCollectedErrors();
}
