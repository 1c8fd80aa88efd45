#include "UConvertedTextMemo.h"

#include <cstring>

#include "UUniParam.h"

namespace {

constexpr size_t kFirstSlots = 1024;
constexpr uint64_t kLow = 0xffffffffull;
constexpr unsigned char kNullResult = 0xff;
// The result is the text itself, not stored twice.
constexpr unsigned char kSameResult = 0xfe;

size_t StoredResultLength(unsigned char resultLength) {
  return resultLength == kNullResult || resultLength == kSameResult ? 0 : resultLength;
}

}  // namespace

void TConvertedTextMemo::Reset(int fields) {
  FFields.clear();
  FFields.resize(size_t(fields > 0 ? fields : 0));
}

void TConvertedTextMemo::Enable(int field) {
  if (size_t(field) < FFields.size()) FFields[size_t(field)].On = true;
}

uint64_t TConvertedTextMemo::Hash(std::string_view text) {
  // The text in three words, zero-padded (whole words copied as such).
  uint64_t w[3] = {0, 0, 0};
  const size_t whole = text.size() / 8;
  for (size_t i = 0; i < whole; ++i) std::memcpy(&w[i], text.data() + 8 * i, 8);
  for (size_t i = whole * 8; i < text.size(); ++i)
    w[whole] |= uint64_t((unsigned char)text[i]) << (8 * (i - whole * 8));
  uint64_t h = w[0] * 0x9E3779B97F4A7C15ull ^ w[1] * 0xC2B2AE3D27D4EB4Full ^
               w[2] * 0x165667B19E3779F9ull ^ text.size();
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

uint64_t& TConvertedTextMemo::SlotOf(TField& field, std::string_view text, uint64_t hash) {
  const size_t mask = field.Slots.size() - 1;
  const uint64_t tag = hash & ~kLow;
  for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
    uint64_t& slot = field.Slots[i];
    if (slot == 0) return slot;
    if ((slot & ~kLow) != tag) continue;
    const char* e = field.Bytes.data() + (slot & kLow) - 1;
    if (size_t((unsigned char)e[0]) == text.size() &&
        std::memcmp(e + 2, text.data(), text.size()) == 0)
      return slot;
  }
}

void TConvertedTextMemo::Grow(TField& field, size_t slots) {
  field.Slots.assign(slots, 0);
  for (size_t at = 0; at < field.Bytes.size();) {
    const unsigned char textLength = (unsigned char)field.Bytes[at];
    const unsigned char resultLength = (unsigned char)field.Bytes[at + 1];
    const std::string_view text(field.Bytes.data() + at + 2, textLength);
    const uint64_t hash = Hash(text);
    SlotOf(field, text, hash) = (hash & ~kLow) | (at + 1);
    at += 2 + textLength + StoredResultLength(resultLength);
  }
}

bool TConvertedTextMemo::Find(int field, std::string_view text, TResult& result) {
  if (!Enabled(field) || text.size() > kMaxText) return false;
  TField& f = FFields[size_t(field)];
  ++f.Lookups;
  if (f.Slots.empty()) return false;
  const uint64_t slot = SlotOf(f, text, Hash(text));
  if (slot == 0) return false;
  ++f.Hits;
  const char* e = f.Bytes.data() + (slot & kLow) - 1;
  const unsigned char resultLength = (unsigned char)e[1];
  result.Null = resultLength == kNullResult;
  result.Text = resultLength == kSameResult
                    ? std::string_view(e + 2, text.size())
                    : std::string_view(e + 2 + text.size(), StoredResultLength(resultLength));
  return true;
}

void TConvertedTextMemo::Remember(int field, std::string_view text, const TUniParam& result) {
  if (!Enabled(field) || text.size() > kMaxText) return;
  const bool null = result.StorageClass() == TStorageClass::Null;
  if (!null && (result.StorageClass() != TStorageClass::Text || result.Bytes().size() > kMaxResult))
    return;
  TField& f = FFields[size_t(field)];
  if (f.Count >= kMaxTexts) {
    // Full: a field whose texts came back less than half the time stops.
    if (f.Hits * 2 < f.Lookups) f = TField();
    return;
  }
  if (f.Slots.empty()) f.Slots.assign(kFirstSlots, 0);
  // At most four in five slots taken: a search ends soon, mostly in the
  // cache line it starts in.
  if ((f.Count + 1) * 5 > f.Slots.size() * 4) Grow(f, f.Slots.size() * 2);
  const uint64_t hash = Hash(text);
  uint64_t& slot = SlotOf(f, text, hash);
  if (slot != 0) return;
  slot = (hash & ~kLow) | (f.Bytes.size() + 1);
  const bool same = !null && result.Bytes() == text;
  f.Bytes += char(text.size());
  f.Bytes += char(null   ? kNullResult
                  : same ? kSameResult
                         : (unsigned char)result.Bytes().size());
  f.Bytes.append(text);
  if (!null && !same) f.Bytes.append(result.Bytes());
  ++f.Count;
}
