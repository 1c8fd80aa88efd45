// The platform's INI file, by the profile-file rules: section and key names
// are compared without regard to case; a value is read without surrounding
// blanks and without one pair of enclosing double quotes; lines that are
// neither "[section]" nor "key=value" (and lines starting with ";") are
// skipped; lines before the first section belong to no section. Files may
// use CR LF or LF and may start with a UTF-8 byte-order mark.
//
// Every operation works on the file itself: reads see the file as it is now
// and a missing or unreadable file reads as empty; writes change the file at
// once, replace a key's value in place or append the key at the end of its
// section (creating the section and the file when missing), keep the file's
// line breaks and byte-order mark, and replace the file atomically.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "UStringList.h"

class TIniFile {
 public:
  // The most characters ReadString returns; longer values are cut.
  static constexpr size_t kMaxValueChars = 2047;

  explicit TIniFile(std::string fileName);
  virtual ~TIniFile() = default;

  const std::string& FileName() const { return FileName_; }

  // The value, cut to kMaxValueChars characters; def when the key is missing.
  virtual std::string ReadString(std::string_view section, std::string_view ident,
                                 std::string_view def) const;
  // The value as a decimal integer; def when missing or not a number.
  int ReadInteger(std::string_view section, std::string_view ident, int def) const;
  // "-1", "1", any non-zero number and "true" (any case) are True; "0" and
  // "false" are False; anything else gives def.
  bool ReadBool(std::string_view section, std::string_view ident, bool def) const;

  // A value that would not read back unchanged (blanks at either end, or
  // enclosed in double quotes) is written between double quotes. Line
  // breaks inside names or values cannot be stored and become blanks.
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, int value);
  // Written as "-1" and "0".
  void WriteBool(std::string_view section, std::string_view ident, bool value);

  // Key names of the section, in file order (the list is cleared first).
  void ReadSection(std::string_view section, TStringList& idents) const;
  // Names of all sections, in file order, each once.
  void ReadSections(TStringList& sections) const;
  // "key=value" entries of the section, values as ReadString gives them.
  void ReadSectionValues(std::string_view section, TStringList& values) const;
  // True when a "[section]" line exists, even an empty one.
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;

  void DeleteKey(std::string_view section, std::string_view ident);
  // Removes every "[section]" block with all its lines.
  void EraseSection(std::string_view section);

 protected:
  // The value as read (blanks and one pair of quotes removed), cut to
  // maxChars characters; nothing when the key is missing.
  std::optional<std::string> ReadValue(std::string_view section, std::string_view ident,
                                       size_t maxChars) const;

 private:
  std::string FileName_;
};
