/*
 * Turns DEFINE lines into name=value pairs and substitutes them into SQL text. ParseDefines splits
 * the text into lines, finds each DEFINE with a compiled pattern, removes blanks around "=" and
 * splits the rest like a command line. ApplyDefines walks the marker pattern's matches and splices
 * in the defined values. PrepareText applies the values and then empties the DEFINE lines. Both
 * patterns are compiled once in the constructor and reused through TRegex::ForEach.
 */
#include "UDefinedValuesParser.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <vector>

#include "UException.h"
#include "UStrUtils.h"

// One compiled pattern with its match data; compiled once per parser.
struct TDefinedValuesParser::TRegex {
  pcre2_code* Code = nullptr;
  pcre2_match_data* Match = nullptr;

  explicit TRegex(const char* pattern) {
    int err = 0;
    PCRE2_SIZE offset = 0;
    Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0, &err,
                         &offset, nullptr);
    // A pattern that fails to compile is reported with its text instead of being left null.
    if (!Code) throw Exception(std::string("Bad pattern: ") + pattern);
    Match = pcre2_match_data_create_from_pattern(Code, nullptr);
  }
  ~TRegex() {
    pcre2_match_data_free(Match);
    pcre2_code_free(Code);
  }

  // Calls found(start, end, group start, group end) for every match in text.
  template <class F>
  void ForEach(std::string_view text, F found) const {
    PCRE2_SIZE start = 0;
    while (start <= text.size()) {
      int rc = pcre2_match(Code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, 0,
                           Match, nullptr);
      if (rc < 0) return;
      const PCRE2_SIZE* v = pcre2_get_ovector_pointer(Match);
      // When the pattern has a capture group, the group's bounds are passed; otherwise the whole
      // match is passed twice.
      size_t gs = rc > 1 ? v[2] : v[0];
      size_t ge = rc > 1 ? v[3] : v[1];
      found(size_t(v[0]), size_t(v[1]), gs, ge);
      // An empty match would be found again at the same place, so the search steps one character
      // past it.
      start = v[1] > v[0] ? v[1] : v[1] + 1;
    }
  }
};

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (true) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    // Drops the carriage return of a CRLF line end, so no value ends with it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  return lines;
}

// Blanks around "=" go, however many there are.
std::string JoinEquals(std::string s) {
  // Repeats until a pass changes nothing, so runs of several blanks on either side of "=" all
  // collapse.
  for (std::string before; before != s;) {
    before = s;
    s = ReplaceAll(ReplaceAll(s, " =", "="), "= ", "=");
  }
  return s;
}

// Splits as a command line is split: characters up to the blank separate
// tokens; a double-quoted stretch belongs to its token without its quotes;
// an empty quoted pair before a token is skipped.
std::vector<std::string> CommandLineTokens(const std::string& s) {
  std::vector<std::string> tokens;
  size_t i = 0;
  const size_t n = s.size();
  while (true) {
    while (i < n && static_cast<unsigned char>(s[i]) <= 32) ++i;
    while (i + 1 < n && s[i] == '"' && s[i + 1] == '"') i += 2;
    if (i >= n) break;
    std::string token;
    while (i<n&& static_cast<unsigned char>(s[i])> 32) {
      if (s[i] == '"') {
        ++i;
        while (i < n && s[i] != '"') token += s[i++];
        // An unclosed quote runs to the end of the string.
        if (i < n) ++i;
      } else {
        token += s[i++];
      }
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

}  // namespace

TDefinedValuesParser::TDefinedValuesParser()
    : DefineRe_(std::make_unique<TRegex>("DEFINE.*")),
      MarkerRe_(std::make_unique<TRegex>("&&([\\d|\\w]+)")) {}

TDefinedValuesParser::~TDefinedValuesParser() = default;

void TDefinedValuesParser::ParseDefines(const std::string& text) {
  Defines_.Clear();
  for (const std::string& line : Lines(text)) {
    DefineRe_->ForEach(line, [&](size_t s, size_t e, size_t, size_t) {
      std::vector<std::string> tokens = CommandLineTokens(JoinEquals(line.substr(s, e - s)));
      // Token 0 is the DEFINE word itself. Tokens without "=", or starting with it, are skipped,
      // and values may be empty. For example, DEFINE tab = emp becomes "DEFINE tab=emp" and
      // defines tab as emp.
      for (size_t t = 1; t < tokens.size(); ++t) {
        size_t eq = tokens[t].find('=');
        if (eq == std::string::npos || eq == 0) continue;
        Defines_.SetValue(tokens[t].substr(0, eq), tokens[t].substr(eq + 1));
      }
    });
  }
}

std::string TDefinedValuesParser::ApplyDefines(const std::string& text) const {
  if (Defines_.Count() == 0) return text;
  std::string out;
  size_t copied = 0;
  MarkerRe_->ForEach(text, [&](size_t s, size_t e, size_t gs, size_t ge) {
    int i = Defines_.IndexOfName(std::string_view(text).substr(gs, ge - gs));
    // An undefined marker is not copied here; the next append carries it over unchanged.
    if (i < 0) return;
    // For example, "from &&tab where" with tab=emp copies "from ", then "emp", and copied moves
    // past the marker so " where" follows.
    out.append(text, copied, s - copied);
    out += Defines_.ValueFromIndex(i);
    copied = e;
  });
  out.append(text, copied, std::string::npos);
  return out;
}

std::string TDefinedValuesParser::PrepareText(const std::string& text) const {
  std::string applied = ApplyDefines(text);
  std::string out;
  size_t pos = 0;
  while (pos <= applied.size()) {
    size_t nl = applied.find('\n', pos);
    size_t end = nl == std::string::npos ? applied.size() : nl;
    std::string_view line(applied.data() + pos, end - pos);
    if (!TrimLeft(line).starts_with("DEFINE")) {
      out.append(line);
    } else if (line.ends_with('\r')) {
      out += '\r';
    }
    if (nl == std::string::npos) break;
    out += '\n';
    pos = nl + 1;
  }
  return out;
}
