// A label as the progress monitors drive it: a text and a hint that shows
// the whole text, optionally emphasised (the error label's blue text).
#pragma once

#include <string>

class TTextControl {
 public:
  virtual ~TTextControl() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void SetHint(const std::string& hint) = 0;
  // Shows the text in blue; used for the error label.
  virtual void SetEmphasised() {}
};
