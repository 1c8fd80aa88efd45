// Recognises the notation of a date text from a fixed, ordered table of 90
// patterns, each naming a date format ("yyyy-mm-dd", "dd/mm/yyyy", ...).
#pragma once

#include <bitset>
#include <string>
#include <string_view>

struct pcre2_real_match_data_8;

class TDateFormatDetector {
 public:
  // The patterns are compiled once per process (JIT where the library has
  // it) and shared by every detector; each detector keeps its own match
  // buffers, so Detect allocates nothing once the buffers have grown.
  TDateFormatDetector();
  ~TDateFormatDetector();
  TDateFormatDetector(const TDateFormatDetector&) = delete;
  TDateFormatDetector& operator=(const TDateFormatDetector&) = delete;

  // The format name of the first pattern that matches the text, after the
  // text is trimmed, upper-cased and freed of one level of enclosing double
  // quotes and then of apostrophes; "Cannot Detect" when none matches
  // (invalid UTF-8 matches none). The name lives as long as the process.
  const std::string& Detect(std::string_view text);

  static const std::string& CannotDetect();

  // Rows of the table, one bit per row.
  using TRowSet = std::bitset<128>;
  // Every row whose pattern matches the text, normalised as Detect
  // normalises it (Detect gives the first of them).
  TRowSet DetectAll(std::string_view text);

  // The table: Count() rows in their fixed order.
  static int Count();
  static const std::string& Pattern(int index);
  static const std::string& FormatName(int index);
  // Row of a format name (ASCII case ignored), or -1.
  static int IndexOfFormat(std::string_view format);
  // Number of capture groups of row index's pattern.
  static int CaptureCount(int index);

  // Matches the text as it is (pattern options only: case-insensitive,
  // UTF-8) against row index. On success the captures of that match are
  // available until the next call on this detector; the text must stay
  // alive as long.
  bool Match(int index, std::string_view text);
  // Number of capture groups of the last matched pattern.
  int GroupCount() const { return LastGroups_; }
  // Capture group (1-based) of the last match; false when the group took
  // no part in the match.
  bool Capture(int group, std::string_view& out) const;

 private:
  // Normalised_ := the text trimmed, upper-cased and dequoted.
  void Normalise(std::string_view text);

  pcre2_real_match_data_8* MatchData_ = nullptr;
  std::string Normalised_;
  std::string_view LastSubject_;
  int LastGroups_ = 0;
};
