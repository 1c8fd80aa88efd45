/*
 * Edits an ini file as a list of text lines: every call reloads the whole file, and every change
 * saves it again through AtomicWriteFile. LoadText keeps the byte order mark and the line ending
 * for SaveText. FindSection and FindKey locate the first matching section and the first matching
 * key in it, comparing names with SameText. Comment lines and unknown lines stay where they are.
 */
#include "UIniFile.h"

#include <vector>

#include "UException.h"
#include "UFileUtils.h"
#include "UStrUtils.h"

namespace {

const std::string kBom = "\xEF\xBB\xBF";

// The file as lines, with what is needed to write it back the same way.
struct TIniText {
  bool HasBom = false;
  std::string Eol = "\n";
  std::vector<std::string> Lines;
};

TIniText LoadText(const std::string& fileName) {
  TIniText t;
  std::string bytes;
  try {
    if (FileExists(fileName)) bytes = ReadTextFile(fileName);
  } catch (const Exception&) {
    return t;  // an unreadable file reads as empty, as profile files do
  }
  size_t start = 0;
  if (bytes.compare(0, kBom.size(), kBom) == 0) {
    t.HasBom = true;
    start = kBom.size();
  }
  size_t lf = bytes.find('\n', start);
  // The line ending is taken from the first line alone: "a\r\nb\n" is written back with "\r\n"
  // after every line.
  if (lf != std::string::npos && lf > start && bytes[lf - 1] == '\r') t.Eol = "\r\n";
  // A final line break adds no empty line: "a\nb\n" gives the lines "a" and "b", and SaveText ends
  // the file with a line break.
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    size_t len = end - start;
    if (len > 0 && bytes[start + len - 1] == '\r') --len;
    t.Lines.emplace_back(bytes, start, len);
    start = end + 1;
  }
  return t;
}

void SaveText(const std::string& fileName, const TIniText& t) {
  std::string out;
  if (t.HasBom) out = kBom;
  for (const auto& line : t.Lines) {
    out += line;
    out += t.Eol;
  }
  AtomicWriteFile(fileName, out);
}

// The section name when line is a "[name]" line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  // Leading blanks are allowed, a missing ']' takes the rest of the line as the name, and blanks
  // inside the brackets are trimmed: "  [ Main ]" gives "Main".
  if (i >= line.size() || line[i] != '[') return std::nullopt;
  std::string_view rest = line.substr(i + 1);
  size_t close = rest.find(']');
  if (close != std::string_view::npos) rest = rest.substr(0, close);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  return rest;
}

// Key and raw value when line is a "key=value" line.
bool SplitKeyLine(std::string_view line, std::string& key, std::string_view& value) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(line.substr(0, eq));
  // Keys starting with ';' are comment lines and ones starting with '[' are headers, so neither is
  // read as a key; the value keeps its blanks for Unquote.
  if (key.empty() || key.front() == ';' || key.front() == '[') return false;
  value = line.substr(eq + 1);
  return true;
}

std::string Unquote(std::string_view raw) {
  std::string v = Trim(raw);
  // Only one pair of quotes is removed, after trimming, so blanks kept inside the quotes survive.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return v;
}

// The first maxChars characters (code points) of UTF-8 text.
std::string CutChars(std::string s, size_t maxChars) {
  if (s.size() <= maxChars) return s;
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Continuation bytes (10xxxxxx) are skipped, so only lead bytes are counted and the cut never
    // splits a character. Example: "héllo" with maxChars 2 counts h and é, meets l as the third
    // lead byte, and is cut to "hé".
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (chars++ == maxChars) {
      s.resize(i);
      break;
    }
  }
  return s;
}

std::string OneLine(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

// Range [First, Last) of the lines after the first header of section, or
// First == npos when the section does not exist.
struct TSectionRange {
  size_t Header = std::string::npos;
  size_t First = std::string::npos;
  size_t Last = std::string::npos;
};

TSectionRange FindSection(const TIniText& t, std::string_view section) {
  TSectionRange r;
  for (size_t i = 0; i < t.Lines.size(); ++i) {
    auto name = SectionOf(t.Lines[i]);
    if (!name) continue;
    // Once the wanted section is found, the next header of any name ends it; headers met before it
    // are passed over, and a section with no later header runs to the end of the file.
    if (r.First != std::string::npos) {
      r.Last = i;
      return r;
    }
    if (SameText(*name, section)) {
      r.Header = i;
      r.First = i + 1;
    }
  }
  if (r.First != std::string::npos) r.Last = t.Lines.size();
  return r;
}

// Index of the key's line inside the section, or npos.
size_t FindKey(const TIniText& t, const TSectionRange& r, std::string_view ident) {
  if (r.First == std::string::npos) return std::string::npos;
  std::string key;
  std::string_view value;
  for (size_t i = r.First; i < r.Last; ++i)
    if (SplitKeyLine(t.Lines[i], key, value) && SameText(key, ident)) return i;
  return std::string::npos;
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : FileName_(std::move(fileName)) {}

std::optional<std::string> TIniFile::ReadValue(std::string_view section, std::string_view ident,
                                               size_t maxChars) const {
  TIniText t = LoadText(FileName_);
  size_t i = FindKey(t, FindSection(t, section), ident);
  if (i == std::string::npos) return std::nullopt;
  std::string key;
  std::string_view raw;
  SplitKeyLine(t.Lines[i], key, raw);
  return CutChars(Unquote(raw), maxChars);
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view def) const {
  auto v = ReadValue(section, ident, kMaxValueChars);
  return v ? *v : std::string(def);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view ident, int def) const {
  return StrToIntDef(ReadString(section, ident, ""), def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const {
  return StrToBoolDef(ReadString(section, ident, ""), def);
}

void TIniFile::WriteString(std::string_view section, std::string_view ident,
                           std::string_view value) {
  std::string v = OneLine(value);
  // Values with leading or trailing blanks, or already wrapped in quotes, are quoted so that
  // Unquote gives them back exactly: "x" in quotes is stored with a second pair of quotes. Line
  // breaks have already become blanks.
  bool needsQuotes = !v.empty() && (Trim(v).size() != v.size() ||
                                    (v.size() >= 2 && v.front() == '"' && v.back() == '"'));
  if (needsQuotes) v = '"' + v + '"';

  TIniText t = LoadText(FileName_);
  TSectionRange r = FindSection(t, section);
  if (r.First == std::string::npos) {
    // A missing section is appended at the end of the file together with its key.
    t.Lines.push_back('[' + OneLine(section) + ']');
    t.Lines.push_back(OneLine(ident) + '=' + v);
    SaveText(FileName_, t);
    return;
  }
  size_t i = FindKey(t, r, ident);
  if (i != std::string::npos) {
    std::string key;
    std::string_view raw;
    SplitKeyLine(t.Lines[i], key, raw);
    // The key keeps its spelling from the file, trimmed; only the value changes.
    t.Lines[i] = key + '=' + v;
  } else {
    size_t at = r.Last;
    while (at > r.First && Trim(t.Lines[at - 1]).empty()) --at;
    t.Lines.insert(t.Lines.begin() + long(at), OneLine(ident) + '=' + v);
  }
  SaveText(FileName_, t);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, BoolToStr(value));
}

void TIniFile::ReadSection(std::string_view section, TStringList& idents) const {
  idents.Clear();
  TIniText t = LoadText(FileName_);
  TSectionRange r = FindSection(t, section);
  if (r.First == std::string::npos) return;
  std::string key;
  std::string_view value;
  for (size_t i = r.First; i < r.Last; ++i)
    if (SplitKeyLine(t.Lines[i], key, value) && idents.IndexOf(key) < 0) idents.Add(key);
}

void TIniFile::ReadSections(TStringList& sections) const {
  sections.Clear();
  for (const auto& line : LoadText(FileName_).Lines)
    if (auto name = SectionOf(line); name && sections.IndexOf(*name) < 0)
      sections.Add(std::string(*name));
}

void TIniFile::ReadSectionValues(std::string_view section, TStringList& values) const {
  TStringList idents;
  ReadSection(section, idents);
  values.Clear();
  // Each value is read again through ReadString, so it comes from the first line of its key,
  // unquoted and cut to kMaxValueChars.
  for (const auto& ident : idents.Items()) values.Add(ident + '=' + ReadString(section, ident, ""));
}

bool TIniFile::SectionExists(std::string_view section) const {
  TIniText t = LoadText(FileName_);
  return FindSection(t, section).First != std::string::npos;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) const {
  // maxChars 0 cuts the value to nothing; only whether the key exists matters here.
  return ReadValue(section, ident, 0).has_value();
}

void TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  TIniText t = LoadText(FileName_);
  size_t i = FindKey(t, FindSection(t, section), ident);
  if (i == std::string::npos) return;
  t.Lines.erase(t.Lines.begin() + long(i));
  SaveText(FileName_, t);
}

void TIniFile::EraseSection(std::string_view section) {
  TIniText t = LoadText(FileName_);
  bool changed = false;
  // FindSection finds only the first section of the name, so the loop searches again after each
  // erase until none is left.
  for (TSectionRange r = FindSection(t, section); r.Header != std::string::npos;
       r = FindSection(t, section)) {
    t.Lines.erase(t.Lines.begin() + long(r.Header), t.Lines.begin() + long(r.Last));
    changed = true;
  }
  if (changed) SaveText(FileName_, t);
}
