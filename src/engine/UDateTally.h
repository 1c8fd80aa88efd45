// What a run did with its values beyond converting them, for the log, the
// summary and the run report: per field, the date texts that no notation of
// the field's format could read and that were kept as they came, and the
// values that the field's type did not fit and that went in as SQLite
// stores them; and the lines the sampling left for the log (the day and
// month order taken from the regional settings).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A value is noted while its row (or the statement copying rows inside
// SQLite) is written, and counts only once that row or statement has
// stored it: Commit after the write, Discard when it failed or nothing was
// written. Both kinds of note share that ledger, so a rejected row's notes
// never count. Nothing here allocates for a value once a field has its
// first text.
class TDateTally {
 public:
  struct TField {
    std::string Name;
    int64_t Count = 0;
    // The first text of the field kept as it came.
    std::string First;
  };

  // Forgets the counts (not the notes); fields are numbered from 0.
  void Reset();
  // A text of field index kept as it came, in the row being written.
  void Note(int index, std::string_view text);
  // A value of field index that went in as SQLite stores it although the
  // field's type did not fit it, in the row being written.
  void NoteKept(int index);
  // The noted values were stored; Discard: they were not.
  void Commit();
  void Discard();

  // Per field with a count, in field order; names from fieldNames.
  std::vector<TField> Fields(const std::vector<std::string>& fieldNames) const;
  int64_t Total() const;
  // Per field, the values kept as SQLite stores them that were stored;
  // fields beyond the last one noted are left out.
  std::vector<int64_t> Kept() const;

  // Lines for the log that the sampling of the run's dates left.
  std::vector<std::string> Notes;

 private:
  struct TCount {
    int64_t Count = 0;
    int64_t Pending = 0;
    int64_t Kept = 0;
    int64_t PendingKept = 0;
    std::string First;
    bool HasFirst = false;
    // The field's first text among the notes not yet stored.
    std::string PendingFirst;
    bool HasPendingFirst = false;
  };
  TCount& At(int index);

  std::vector<TCount> FCounts;
  bool FAnyPending = false;
};
