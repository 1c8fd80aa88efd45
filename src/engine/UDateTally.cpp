/*
 * Counts date texts per field index in two stages: Note and NoteKept add to pending counts, Commit
 * adds them to the totals, and Discard drops them. A field keeps the first text that was committed
 * for it. Fields, Total and Kept read committed counts only.
 */
#include "UDateTally.h"

void TDateTally::Reset() {
  FCounts.clear();
  FAnyPending = false;
}

TDateTally::TCount& TDateTally::At(int index) {
  // The vector grows on demand; a negative index is stopped by the callers before it gets here.
  if (size_t(index) >= FCounts.size()) FCounts.resize(size_t(index) + 1);
  return FCounts[size_t(index)];
}

void TDateTally::NoteKept(int index) {
  if (index < 0) return;
  ++At(index).PendingKept;
  // FAnyPending lets Commit and Discard skip the loop when nothing is pending.
  FAnyPending = true;
}

void TDateTally::Note(int index, std::string_view text) {
  if (index < 0) return;
  TCount& c = At(index);
  ++c.Pending;
  FAnyPending = true;
  // Only a field's first text is kept; later ones need no copy.
  if (c.HasFirst || c.HasPendingFirst) return;
  c.PendingFirst.assign(text);
  c.HasPendingFirst = true;
}

void TDateTally::Commit() {
  if (!FAnyPending) return;
  for (TCount& c : FCounts) {
    c.Count += c.Pending;
    c.Pending = 0;
    c.Kept += c.PendingKept;
    c.PendingKept = 0;
    if (c.HasPendingFirst && !c.HasFirst) {
      // swap moves the buffer without copying it; the empty First goes back into PendingFirst.
      c.First.swap(c.PendingFirst);
      c.HasFirst = true;
    }
    c.HasPendingFirst = false;
  }
  FAnyPending = false;
}

void TDateTally::Discard() {
  if (!FAnyPending) return;
  for (TCount& c : FCounts) {
    c.Pending = 0;
    c.PendingKept = 0;
    c.HasPendingFirst = false;
  }
  FAnyPending = false;
}

std::vector<TDateTally::TField> TDateTally::Fields(
    const std::vector<std::string>& fieldNames) const {
  std::vector<TField> fields;
  for (size_t i = 0; i < FCounts.size(); ++i) {
    if (FCounts[i].Count == 0) continue;
    TField& f = fields.emplace_back();
    // A field with no name in the list is named by its index.
    f.Name = i < fieldNames.size() ? fieldNames[i] : std::to_string(i);
    f.Count = FCounts[i].Count;
    f.First = FCounts[i].First;
  }
  return fields;
}

int64_t TDateTally::Total() const {
  int64_t total = 0;
  for (const TCount& c : FCounts) total += c.Count;
  return total;
}

std::vector<int64_t> TDateTally::Kept() const {
  std::vector<int64_t> kept;
  kept.reserve(FCounts.size());
  for (const TCount& c : FCounts) kept.push_back(c.Kept);
  return kept;
}
