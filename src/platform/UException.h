// The system's exception class, from which the few failures that callers
// tell apart derive (a storage failure, an interrupted statement, a wrong
// key, a missing target table), and the silent abort.
#pragma once

#include <exception>
#include <string>

// Every failure of the system is an Exception carrying a UTF-8 message text.
// The message texts are the fixed texts of the system; callers show or log
// them as they are.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : Message_(std::move(message)) {}
  const char* what() const noexcept override { return Message_.c_str(); }
  const std::string& Message() const noexcept { return Message_; }

 private:
  std::string Message_;
};

// Stops the current operation without a report. Deliberately not derived
// from Exception: handlers that report Exceptions never catch it by mistake.
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};
