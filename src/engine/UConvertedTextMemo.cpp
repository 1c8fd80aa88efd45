/*
 * Maps short source texts to the result the writer's rules gave them, with one hash table per
 * field. Each field's table uses linear probing over a power-of-two slot array. Texts of up to 20
 * bytes sit inside their slot; longer texts and any distinct result are appended to the field's
 * Bytes string, and the slot stores their offset. Remember adds entries and doubles the table at
 * four fifths full, and it drops the whole field once it is full with a poor hit rate. Views
 * returned by Find point into Bytes, so they hold only until the next Remember on that field or
 * the next Reset.
 */
#include "UConvertedTextMemo.h"

#include <cstring>

#include "UUniParam.h"

namespace {

constexpr size_t kFirstSlots = 1024;
// kFree and kNullResult share 0xff but sit in different slot fields (TextLength and Result). A
// text length of 0xff never occurs, because texts longer than kMaxText (24) are refused.
constexpr uint8_t kFree = 0xff;
constexpr uint8_t kNullResult = 0xff;
// The result is the text itself, not stored twice.
constexpr uint8_t kSameResult = 0xfe;

}  // namespace

void TConvertedTextMemo::Reset(int fields) {
  FFields.clear();
  // A negative or zero count leaves no fields, so Enabled, Find and Remember refuse every index.
  FFields.resize(size_t(fields > 0 ? fields : 0));
}

void TConvertedTextMemo::Enable(int field) {
  if (size_t(field) < FFields.size()) FFields[size_t(field)].On = true;
}

uint64_t TConvertedTextMemo::Hash(std::string_view text) {
  // The text in three words, zero-padded (whole words copied as such).
  uint64_t w[3] = {0, 0, 0};
  // Texts are at most kMaxText (24) bytes, so three words hold them. A 10-byte text fills w[0] and
  // puts its last 2 bytes into the low bytes of w[1]. A 24-byte text gives whole = 3, and the tail
  // loop then does not run.
  const size_t whole = text.size() / 8;
  for (size_t i = 0; i < whole; ++i) std::memcpy(&w[i], text.data() + 8 * i, 8);
  for (size_t i = whole * 8; i < text.size(); ++i)
    w[whole] |= uint64_t((unsigned char)text[i]) << (8 * (i - whole * 8));
  // The length is mixed in so that texts differing only by trailing zero bytes, which pad
  // identically, still hash apart.
  uint64_t h = w[0] * 0x9E3779B97F4A7C15ull ^ w[1] * 0xC2B2AE3D27D4EB4Full ^
               w[2] * 0x165667B19E3779F9ull ^ text.size();
  // The final mixing spreads the high bits downward: the low bits choose the slot and the high 32
  // bits become the slot's tag.
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

std::string_view TConvertedTextMemo::TextOf(const TField& field, const TSlot& slot) {
  // The length decides where the text lives: up to kInlineText (20) bytes inside the slot,
  // otherwise at offset At in the field's Bytes.
  return slot.TextLength <= kInlineText
             ? std::string_view(slot.Text, slot.TextLength)
             : std::string_view(field.Bytes.data() + slot.At, slot.TextLength);
}

TConvertedTextMemo::TSlot& TConvertedTextMemo::SlotOf(TField& field, std::string_view text,
                                                      uint64_t hash) {
  // The slot count is always 1024 doubled some number of times, so the mask wraps the probe. The
  // loop ends because Remember grows the table before it passes four fifths full, so a free slot
  // always exists.
  const size_t mask = field.Slots.size() - 1;
  const uint32_t tag = uint32_t(hash >> 32);
  for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
    TSlot& slot = field.Slots[i];
    // Probing stops at the first free slot: with no deletions, a remembered text always lies
    // before any free slot on its probe path.
    if (slot.TextLength == kFree) return slot;
    // The tag and length checks reject most other texts before the byte comparison is made.
    if (slot.Tag == tag && slot.TextLength == text.size() &&
        std::memcmp(TextOf(field, slot).data(), text.data(), text.size()) == 0)
      return slot;
  }
}

void TConvertedTextMemo::Grow(TField& field, size_t slots) {
  // An empty vector of the new size is swapped in, and every used old slot is reinserted by its
  // hash. Bytes is not touched, so the At offsets stay valid.
  std::vector<TSlot> old(slots);
  old.swap(field.Slots);
  for (const TSlot& s : old) {
    if (s.TextLength == kFree) continue;
    const std::string_view text = TextOf(field, s);
    // The whole slot is copied, so At, Result, Unread and any inline text move with it.
    SlotOf(field, text, Hash(text)) = s;
  }
}

bool TConvertedTextMemo::Find(int field, std::string_view text, TResult& result) {
  // Lookups are counted only for enabled fields and short texts, so the hit rate that Remember
  // tests covers only texts the memo could hold.
  if (!Enabled(field) || text.size() > kMaxText) return false;
  TField& f = FFields[size_t(field)];
  ++f.Lookups;
  // The table is empty when nothing has been remembered yet, or after a full field was dropped.
  if (f.Slots.empty()) return false;
  const TSlot& slot = SlotOf(f, text, Hash(text));
  if (slot.TextLength == kFree) return false;
  ++f.Hits;
  result.Null = slot.Result == kNullResult;
  result.Unread = slot.Unread != 0;
  if (slot.Result == kSameResult)
    result.Text = text;
  else if (result.Null)
    result.Text = {};
  else
    result.Text = {f.Bytes.data() + slot.At + (text.size() > kInlineText ? text.size() : 0),
                   slot.Result};
  return true;
}

void TConvertedTextMemo::Remember(int field, std::string_view text, const TUniParam& result,
                                  bool unread) {
  if (!Enabled(field) || text.size() > kMaxText) return;
  const bool null = result.StorageClass() == TStorageClass::Null;
  // Only NULL or text results of at most kMaxResult (32) bytes are kept. The length must fit in
  // one byte and stay below the 0xfe and 0xff markers.
  if (!null && (result.StorageClass() != TStorageClass::Text || result.Bytes().size() > kMaxResult))
    return;
  TField& f = FFields[size_t(field)];
  if (f.Count >= kMaxTexts) {
    // Full: a field whose texts came back less than half the time stops.
    if (f.Hits * 2 < f.Lookups) f = TField();
    return;
  }
  if (f.Slots.empty()) f.Slots.resize(kFirstSlots);
  // At most four in five slots taken: a search ends soon, mostly in the
  // cache line it starts in.
  if ((f.Count + 1) * 5 > f.Slots.size() * 4) Grow(f, f.Slots.size() * 2);
  const uint64_t hash = Hash(text);
  TSlot& slot = SlotOf(f, text, hash);
  // A text already present keeps its first result; a second Remember of it changes nothing.
  if (slot.TextLength != kFree) return;
  // A result equal to its text is marked kSameResult and not copied; Find then returns the asked
  // text itself.
  const bool same = !null && result.Bytes() == text;
  slot.Tag = uint32_t(hash >> 32);
  slot.TextLength = uint8_t(text.size());
  slot.Result = null ? kNullResult : same ? kSameResult : uint8_t(result.Bytes().size());
  slot.Unread = unread ? 1 : 0;
  // At is where Bytes ends before this entry's appends. An inline text appends only its result
  // there; a long text appends itself, then its result.
  slot.At = uint32_t(f.Bytes.size());
  if (text.size() <= kInlineText)
    std::memcpy(slot.Text, text.data(), text.size());
  else
    f.Bytes.append(text);
  if (!null && !same) f.Bytes.append(result.Bytes());
  ++f.Count;
}
