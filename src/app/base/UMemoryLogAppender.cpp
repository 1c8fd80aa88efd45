/*
 * Accumulates time-stamped lines in memory and trims them from the front to a cap counted in UTF-8
 * characters.
 */
#include "UMemoryLogAppender.h"

namespace {
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CountChars(const std::string& s) {
  size_t n = 0;
  for (char c : s)
    if (!IsContinuationByte(c)) ++n;
  return n;
}
}  // namespace

void TMemoryLogAppender::Append(std::string_view text) {
  FText += LogTimeText();
  FText += '\t';
  FText += text;
  FText += "\r\n";
  if (FMaxLength == 0) return;
  size_t chars = CountChars(FText);
  if (chars <= FMaxLength) return;
  // Six characters are left for the "......" marker, so with a cap of 1024 the text keeps its last
  // 1018 characters.
  size_t keep = FMaxLength > 6 ? FMaxLength - 6 : 0;
  // Skip (chars - keep) characters from the front.
  size_t skip = chars - keep, pos = 0;
  while (pos < FText.size() && skip > 0) {
    ++pos;
    while (pos < FText.size() && IsContinuationByte(FText[pos])) ++pos;
    --skip;
  }
  FText = "......" + FText.substr(pos);
}
