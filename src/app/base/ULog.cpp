/*
 * Keeps the loggers in a locked map keyed by lower-cased name, and builds debug text only when
 * some sink takes it.
 */
#include "ULog.h"

#include <map>
#include <memory>
#include <mutex>

#include "UStrUtils.h"

TLogger& TLog::GetLogger(std::string_view name) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<TLogger>> loggers;
  std::lock_guard<std::mutex> guard(lock);
  auto& slot = loggers[LowerCase(name)];
  // The first request fixes the case of the stored name: "global" later returns the same logger,
  // still named "Global".
  if (!slot) slot = std::make_unique<TLogger>(std::string(name));
  return *slot;
}

void LogDebug(std::string_view a, std::string_view b) {
  TLogger& log = TLog::GlobalLogger();
  if (!log.IsEnabled(llDebug)) return;
  if (b.empty()) {
    log.Debug(a);
    return;
  }
  std::string text(a);
  text += b;
  log.Debug(text);
}
