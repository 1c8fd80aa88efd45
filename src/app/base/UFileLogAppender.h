// The file sink, and the one line writer that every log file of the system
// goes through.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ULogAppender.h"

// Appends "[yyyy-mm-dd hh:mm:ss:zzz] " + text + "\r\n" to the file, creating
// it when missing. An empty file name writes nothing. All appends of the
// process are serialised by one lock, so lines never interleave; each line
// is written with one append (the file stays open between lines and is
// opened again when its name no longer names it). A file that cannot be
// opened or written raises
// Exception "Cannot create \"<file>\". <reason>" to the caller.
void AppendLogLine(const std::string& fileName, std::string_view text);
// AppendLogLine of count lines at once, all with the time of the call, in
// one append.
void AppendLogLines(const std::string& fileName, const std::string_view* texts, size_t count);

class TFileLogAppender : public TLogAppender {
 public:
  explicit TFileLogAppender(std::string fileName) : FFileName(std::move(fileName)) {}
  const std::string& FileName() const { return FFileName; }
  void Append(std::string_view text) override { AppendLogLine(FFileName, text); }

 private:
  std::string FFileName;
};
