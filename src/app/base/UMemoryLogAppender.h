// A sink that keeps its lines in memory, optionally capped: the collector
// of window-mode errors shown in the error report.
#pragma once

#include <string>
#include <string_view>

#include "ULogAppender.h"

class TMemoryLogAppender : public TLogAppender {
 public:
  // maxLength in characters; 0 keeps everything.
  explicit TMemoryLogAppender(size_t maxLength = 0) : FMaxLength(maxLength) {}

  // Adds "yyyy-mm-dd hh:mm:ss:zzz" + "\t" + text + "\r\n". When the kept
  // text grows beyond the cap it becomes "......" followed by its last
  // (cap - 6) characters, so it is exactly cap characters long. Characters
  // are UTF-8 code points; a character is never cut in half.
  void Append(std::string_view text) override;
  // The kept lines, each followed by "\r\n".
  const std::string& GetText() const { return FText; }
  void Clear() { FText.clear(); }

 private:
  std::string FText;
  size_t FMaxLength;
};
