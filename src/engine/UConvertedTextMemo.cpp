#include "UConvertedTextMemo.h"

#include <cstring>

#include "UUniParam.h"

namespace {

constexpr size_t kFirstSlots = 1024;

}  // namespace

void TConvertedTextMemo::Reset(int fields) {
  FFields.clear();
  FFields.resize(size_t(fields > 0 ? fields : 0));
}

void TConvertedTextMemo::Enable(int field) {
  if (size_t(field) < FFields.size()) FFields[size_t(field)].On = true;
}

uint64_t TConvertedTextMemo::Hash(std::string_view text) {
  // The text in three words, zero-padded.
  uint64_t w[3] = {0, 0, 0};
  std::memcpy(w, text.data(), text.size());
  uint64_t h = w[0] * 0x9E3779B97F4A7C15ull ^ w[1] * 0xC2B2AE3D27D4EB4Full ^
               w[2] * 0x165667B19E3779F9ull ^ text.size();
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

TConvertedTextMemo::TSlot& TConvertedTextMemo::SlotOf(std::vector<TSlot>& slots,
                                                      std::string_view text) {
  const size_t mask = slots.size() - 1;
  for (size_t i = size_t(Hash(text)) & mask;; i = (i + 1) & mask) {
    TSlot& slot = slots[i];
    if (slot.TextLength == 0xff ||
        (slot.TextLength == text.size() && std::memcmp(slot.Text, text.data(), text.size()) == 0))
      return slot;
  }
}

void TConvertedTextMemo::Grow(TField& field, size_t slots) {
  std::vector<TSlot> old;
  old.swap(field.Slots);
  field.Slots.resize(slots);
  for (const TSlot& s : old)
    if (s.TextLength != 0xff) SlotOf(field.Slots, {s.Text, s.TextLength}) = s;
}

bool TConvertedTextMemo::Find(int field, std::string_view text, TResult& result) {
  if (!Enabled(field) || text.size() > kMaxText) return false;
  TField& f = FFields[size_t(field)];
  ++f.Lookups;
  if (f.Slots.empty()) return false;
  const TSlot& slot = SlotOf(f.Slots, text);
  if (slot.TextLength == 0xff) return false;
  ++f.Hits;
  result.Null = slot.Null;
  result.Text = {slot.Result, slot.ResultLength};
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
    if (f.Hits * 2 < f.Lookups) {
      f.On = false;
      std::vector<TSlot>().swap(f.Slots);
      f.Count = 0;
    }
    return;
  }
  if (f.Slots.empty()) f.Slots.resize(kFirstSlots);
  // At most seven in ten slots taken, so that a search ends soon.
  if ((f.Count + 1) * 10 > f.Slots.size() * 7) Grow(f, f.Slots.size() * 2);
  TSlot& slot = SlotOf(f.Slots, text);
  if (slot.TextLength != 0xff) return;
  slot.TextLength = uint8_t(text.size());
  std::memcpy(slot.Text, text.data(), text.size());
  slot.Null = null;
  slot.ResultLength = uint8_t(null ? 0 : result.Bytes().size());
  if (!null) std::memcpy(slot.Result, result.Bytes().data(), slot.ResultLength);
  ++f.Count;
}
