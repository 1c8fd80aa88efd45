// The macros of an SQL script: markers "&" + name that the user is asked to
// fill in before the script runs. Plain text work, no database involved.
#pragma once

#include <string>
#include <vector>

#include "UStringList.h"

// A macro is "&" followed by a letter or "_" and then letters, digits and
// "_", where the "&" does not follow a letter, digit, "_", ")", "]", a quote
// or another "&" (so "a&b" and "x & 1" stay SQLite's bit operator and
// "&&name" stays a substitution marker). Markers inside quoted strings,
// quoted names and comments are not macros.
class TScriptMacros {
 public:
  // Finds the macros of text; names in order of first appearance, each
  // once, compared without regard to letter case. Values are cleared.
  void Parse(const std::string& text);
  const std::vector<std::string>& Names() const { return Names_; }
  void SetValue(const std::string& name, const std::string& value);
  std::string Value(const std::string& name) const;
  // The text with every macro replaced by its value (empty when none was
  // set). The same rules as Parse decide what is a macro.
  std::string Apply(const std::string& text) const;

 private:
  struct TMark {
    size_t Pos;
    size_t Length;  // "&" + name
    std::string Name;
  };
  static std::vector<TMark> Find(const std::string& text);

  std::vector<std::string> Names_;
  TStringList Values_;
};
