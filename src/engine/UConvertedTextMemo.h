// What the writer's rules made of the short texts of a field, for fields
// whose rules give a text the same value wherever they meet it (dates): a
// text met again is not converted again. A column of dates holds a few
// thousand days over millions of rows, so most values are met before.
//
// Only results the rules gave are remembered (NULL or a short text), never
// a refusal: a refused value is asked again and refused again. A field
// whose texts are seldom met again (times to the second) stops remembering
// once its table is full and frees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TUniParam;

class TConvertedTextMemo {
 public:
  // Longer texts, and texts that become longer ones, are not remembered.
  static constexpr size_t kMaxText = 24;
  static constexpr size_t kMaxResult = 32;
  // At most this many texts per field.
  static constexpr size_t kMaxTexts = 22000;

  // What a text became.
  struct TResult {
    bool Null = false;
    std::string_view Text;
  };

  // fields fields, none remembering.
  void Reset(int fields);
  // Field field remembers from now on (until Reset).
  void Enable(int field);
  bool Enabled(int field) const {
    return size_t(field) < FFields.size() && FFields[size_t(field)].On;
  }

  // What text of field became, when remembered.
  bool Find(int field, std::string_view text, TResult& result);
  // Remembers that text of field became result (a text or NULL; other
  // classes and long texts are left out).
  void Remember(int field, std::string_view text, const TUniParam& result);

 private:
  struct TField {
    bool On = false;
    // Open addressing over a power of two of slots, each the high half of
    // a text's hash and where its entry starts in Bytes plus one; 0 is a
    // free slot. An entry is the text's length, the result's length (0xff
    // for NULL), the text and the result. Kept small, so that the tables
    // of a few columns stay in the processor's cache.
    std::vector<uint64_t> Slots;
    std::string Bytes;
    size_t Count = 0;
    uint64_t Lookups = 0;
    uint64_t Hits = 0;
  };
  static uint64_t Hash(std::string_view text);
  // The slot of text (its hash given): the one holding it, or the free
  // slot where it would go.
  static uint64_t& SlotOf(TField& field, std::string_view text, uint64_t hash);
  static void Grow(TField& field, size_t slots);

  std::vector<TField> FFields;
};
