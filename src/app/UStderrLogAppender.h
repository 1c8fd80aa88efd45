// A sink that writes each line to standard error as "tabulo: " + the level
// word + ": " + text, so that a command-line run without a log file is not
// silent about its failures. Added at warn level by the command line.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "ULogAppender.h"

class TStderrLogAppender : public TLogAppender {
 public:
  // stream is not owned; standard error unless a test gives another.
  explicit TStderrLogAppender(std::string program, std::FILE* stream = stderr)
      : FProgram(std::move(program)), FStream(stream) {}
  // text arrives as the logger gives it: the level tag ("[error]\t") first.
  void Append(std::string_view text) override;

  // "[error]\tmessage" becomes "error: message"; a text without a tag stays.
  static std::string Untag(std::string_view text);

 private:
  std::string FProgram;
  std::FILE* FStream;
};
