// The substitution values of an SQL text: "DEFINE" lines set name=value
// pairs, and every marker "&&" + name with a defined name is replaced by its
// value before the text runs. Plain text work, no database involved.
#pragma once

#include <memory>
#include <string>

#include "UStringList.h"

class TDefinedValuesParser {
 public:
  TDefinedValuesParser();
  ~TDefinedValuesParser();
  TDefinedValuesParser(const TDefinedValuesParser&) = delete;
  TDefinedValuesParser& operator=(const TDefinedValuesParser&) = delete;

  // Collects the definitions of text: from every occurrence of the word
  // "DEFINE" (exact letters) to the end of its line, blanks around "=" are
  // dropped and the rest is split into tokens as a command line is (blanks,
  // tabs and control characters separate; a stretch in double quotes keeps
  // its blanks and loses its quotes). Every token after the first is one
  // name=value definition; a later definition of a name replaces an earlier
  // one. Earlier definitions are forgotten first.
  void ParseDefines(const std::string& text);
  // The text with every "&&" + name (letters, digits, "_" and "|") whose
  // name is defined replaced by the value, names compared without regard
  // to letter case; undefined markers stay. Each marker is replaced as a whole, so
  // a defined "tab" never touches "&&table". Values are not searched again.
  std::string ApplyDefines(const std::string& text) const;
  // The text as it is run: ApplyDefines, and every line that starts with
  // "DEFINE" (after blanks) emptied, since the definitions are directions to
  // the window and no statement of the database. Line numbers are kept.
  std::string PrepareText(const std::string& text) const;

  const TStringList& Defines() const { return Defines_; }

 private:
  struct TRegex;
  std::unique_ptr<TRegex> DefineRe_;
  std::unique_ptr<TRegex> MarkerRe_;
  TStringList Defines_;
};
