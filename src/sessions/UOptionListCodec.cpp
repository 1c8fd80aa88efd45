/*
 * Converts option lists between rows or names and a single INI value. Writers choose the plain
 * form when every part survives it, and otherwise the marker-prefixed form with percent escapes.
 * Each reader checks IsEscaped first, so it loads either form. Escape and Unescape work on one
 * part after splitting and before joining, so separators inside names never change the structure.
 * The file-local token table is shared by EncodeLineBreaks and DecodeLineBreaks.
 */
#include "UOptionListCodec.h"

#include "UStrUtils.h"

namespace {

// Characters that Escape writes as "%XX", along with control characters. "%" must be in the set so
// that Unescape can tell a literal percent from an escape.
constexpr std::string_view kSpecials = "%|;,=\"#*";
constexpr char kHex[] = "0123456789ABCDEF";

// Value of one hexadecimal digit in either case, or -1. Unescape uses the -1 to leave a malformed
// "%" untouched.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool HasControl(std::string_view s) {
  for (char c : s)
    if (TOptionListCodec::IsControl(c)) return true;
  return false;
}

// True for blanks and control characters but not NUL, so a NUL inside an unquoted delimited entry
// stays part of that entry.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' ' && c != '\0'; }

struct TToken {
  std::string_view Code;
  std::string_view Text;
};
// Order matters for encoding only in that CR LF is tested before CR.
constexpr TToken kTokens[] = {
    {"{<br>}", "\r\n"}, {"{<lf>}", "\n"}, {"{<cr>}", "\r"}, {"{<ob>}", "{<"}};

}  // namespace

bool TOptionListCodec::IsControl(char c) {
  auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

// substr clamps to the text's length, so a text shorter than the marker simply counts as not
// escaped.
bool TOptionListCodec::IsEscaped(std::string_view text) {
  return text.substr(0, kEscapedMarker.size()) == kEscapedMarker;
}

std::string TOptionListCodec::Escape(std::string_view part) {
  std::string out;
  out.reserve(part.size());
  for (char c : part) {
    if (kSpecials.find(c) == std::string_view::npos && !IsControl(c)) {
      out += c;
      continue;
    }
    // Example: ";" (0x3B) becomes "%3B" and a line feed (0x0A) becomes "%0A".
    auto u = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[u >> 4];
    out += kHex[u & 15];
  }
  return out;
}

std::string TOptionListCodec::Unescape(std::string_view part) {
  std::string out;
  out.reserve(part.size());
  for (size_t i = 0; i < part.size(); ++i) {
    // A "%" decodes only when two hex digits follow it; "%4" at the end or "%zz" is copied as it
    // is. Example: "a%3Bb" gives "a;b".
    if (part[i] == '%' && i + 2 < part.size() && HexValue(part[i + 1]) >= 0 &&
        HexValue(part[i + 2]) >= 0) {
      out += char(HexValue(part[i + 1]) * 16 + HexValue(part[i + 2]));
      i += 2;
      continue;
    }
    out += part[i];
  }
  return out;
}

std::string TOptionListCodec::JoinRows(const TRows& rows) {
  // plain stays true only while no part holds "|", ";" or a control character. The plain rows are
  // joined meanwhile, so the text is ready if it qualifies.
  bool plain = true;
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    for (const auto& part : row)
      if (part.find_first_of("|;") != std::string::npos || HasControl(part)) plain = false;
    lines.push_back(Join(row, ";"));
  }
  std::string text = Join(lines, "|");
  // Plain text is kept only when Trim leaves it unchanged. For example, a first part " A" forces
  // the escaped form.
  if (plain && Trim(text) == text) return text;
  lines.clear();
  for (const auto& row : rows) {
    std::vector<std::string> parts;
    for (const auto& part : row) parts.push_back(Escape(part));
    lines.push_back(Join(parts, ";"));
  }
  // Example: rows [["a;b","c"]] give the marker followed by "a%3Bb;c".
  return std::string(kEscapedMarker) + Join(lines, "|");
}

TOptionListCodec::TRows TOptionListCodec::SplitEscapedRows(std::string_view text) {
  // Accepts text with or without the marker.
  if (IsEscaped(text)) text.remove_prefix(kEscapedMarker.size());
  TRows rows;
  for (const auto& piece : Split(text, '|')) {
    std::vector<std::string> parts;
    // Splitting happens before unescaping, so a "%3B" stays inside its part and only then becomes
    // ";".
    for (const auto& part : Split(piece, ';')) parts.push_back(Unescape(part));
    rows.push_back(std::move(parts));
  }
  return rows;
}

TOptionListCodec::TRows TOptionListCodec::SplitPlainRows(std::string_view text, char sep) {
  TRows rows;
  for (const auto& piece : Split(text, '|')) rows.push_back(Split(piece, sep));
  return rows;
}

TOptionListCodec::TRows TOptionListCodec::SplitTableRows(std::string_view text) {
  if (IsEscaped(text)) return SplitEscapedRows(text);
  // Example: "A#B|C#D" has no ";", so it reads as rows [A,B] and [C,D]. A text with any ";" is
  // split on ";" alone.
  if (text.find(';') == std::string_view::npos)
    return SplitPlainRows(ReplaceAll(text, "#", ";"), ';');
  return SplitPlainRows(text, ';');
}

std::string TOptionListCodec::JoinNames(const TStringList& names) {
  bool plain = true;
  for (const auto& n : names.Items())
    if (HasControl(n)) plain = false;
  // Commas, quotes and blanks are handled by DelimitedText's quoting; only control characters
  // force the escaped form, whose escaped names are joined with ",".
  if (plain) return DelimitedText(names);
  std::vector<std::string> parts;
  for (const auto& n : names.Items()) parts.push_back(Escape(n));
  return std::string(kEscapedMarker) + Join(parts, ",");
}

TStringList TOptionListCodec::SplitNames(std::string_view text) {
  if (!IsEscaped(text)) return ParseDelimitedText(text);
  text.remove_prefix(kEscapedMarker.size());
  TStringList names;
  for (const auto& part : Split(text, ',')) names.Add(Unescape(part));
  return names;
}

std::string TOptionListCodec::DelimitedText(const TStringList& names) {
  std::string out;
  for (int i = 0; i < names.Count(); ++i) {
    const std::string& n = names[i];
    if (i > 0) out += ',';
    // An empty name is quoted so it is not lost between commas. A name such as x"y is written
    // "x""y".
    bool quote = n.empty();
    for (char c : n)
      if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == ',') quote = true;
    if (!quote) {
      out += n;
      continue;
    }
    out += '"';
    out += ReplaceAll(n, "\"", "\"\"");
    out += '"';
  }
  return out;
}

TStringList TOptionListCodec::ParseDelimitedText(std::string_view s) {
  TStringList out;
  size_t i = 0;
  const size_t n = s.size();
  auto skipBlanks = [&] {
    while (i < n && IsBlankOrControl(s[i])) ++i;
  };
  skipBlanks();
  // Example: a, "b ""c""" ,d reads as three entries: a, b "c" and d.
  while (i < n) {
    std::string item;
    if (s[i] == '"') {
      ++i;
      while (i < n) {
        if (s[i] == '"') {
          if (i + 1 < n && s[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += s[i++];
      }
    } else {
      while (i < n && s[i] != ',' && !IsBlankOrControl(s[i])) item += s[i++];
    }
    out.Add(std::move(item));
    skipBlanks();
    if (i < n && s[i] == ',') {
      // Only a comma that is the text's very last character adds the empty entry: "a," gives a and
      // an empty entry, while "a, " gives only a.
      if (i + 1 == n) out.Add("");
      ++i;
      skipBlanks();
    }
  }
  return out;
}

std::string TOptionListCodec::EncodeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // CR LF is tested first so the pair becomes one token rather than "{<cr>}{<lf>}".
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "{<br>}";
      ++i;
    } else if (c == '\n') {
      out += "{<lf>}";
    } else if (c == '\r') {
      out += "{<cr>}";
    } else if (c == '{' && i + 1 < text.size() && text[i + 1] == '<') {
      // A "{<" is marked "{<ob>}" only when it begins one of the token codes; any other "{<" is
      // copied as is. Example: a literal "{<br>}" is written "{<ob>}br>}" and decodes back to
      // "{<br>}".
      bool looksLikeToken = false;
      for (const auto& t : kTokens)
        if (text.substr(i, t.Code.size()) == t.Code) looksLikeToken = true;
      out += looksLikeToken ? "{<ob>}" : "{<";
      // Skips the "<" as well, since both characters are already written.
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

std::string TOptionListCodec::DecodeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    bool matched = false;
    if (text[i] == '{') {
      // Tokens are tried at each "{" in table order. Output of a decoded token is not rescanned,
      // so the "{<" from "{<ob>}" never joins the following text into a new token.
      for (const auto& t : kTokens) {
        if (text.substr(i, t.Code.size()) != t.Code) continue;
        out += t.Text;
        i += t.Code.size();
        matched = true;
        break;
      }
    }
    if (!matched) out += text[i++];
  }
  return out;
}

char TOptionListCodec::DetectFieldSeparator(char def, std::string_view text) {
  // ";" wins outright; otherwise the check order ",", "#", "*" decides, not the position in the
  // text. Example: "a#b,c" gives ",".
  if (text.find(';') != std::string_view::npos) return ';';
  for (char c : {',', '#', '*'})
    if (text.find(c) != std::string_view::npos) return c;
  return def;
}

TOptionListCodec::TRows TOptionListCodec::SplitRows(std::string_view text, char sep) {
  // The marker alone decides the form, so sep matters only for plain text.
  return IsEscaped(text) ? SplitEscapedRows(text) : SplitPlainRows(text, sep);
}
