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

  // What a text became (Text may be the very text asked for); Unread: the
  // field's date format could not read it (TDateFormatParser::
  // LastValueUnread), so it came back as it was.
  struct TResult {
    bool Null = false;
    bool Unread = false;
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
  // classes and long texts are left out), and whether it was unread.
  void Remember(int field, std::string_view text, const TUniParam& result, bool unread = false);

 private:
  // Texts of up to this many bytes (every date without its time) are held
  // in their slot, so that finding one reads one cache line.
  static constexpr size_t kInlineText = 20;
  struct TSlot {
    uint32_t Tag = 0;             // the high half of the text's hash
    uint8_t TextLength = 0xff;    // 0xff: a free slot
    uint8_t Result = 0;           // the result's length, or NULL, or the text itself
    uint8_t Unread = 0;           // 1: the text was unread
    uint8_t Unused = 0;
    uint32_t At = 0;              // in Bytes: a longer text, then a result of its own
    char Text[kInlineText] = {};  // a text that fits
  };
  struct TField {
    bool On = false;
    // Open addressing over a power of two of slots.
    std::vector<TSlot> Slots;
    std::string Bytes;
    size_t Count = 0;
    uint64_t Lookups = 0;
    uint64_t Hits = 0;
  };
  static uint64_t Hash(std::string_view text);
  static std::string_view TextOf(const TField& field, const TSlot& slot);
  // The slot of text (its hash given): the one holding it, or the free
  // slot where it would go.
  static TSlot& SlotOf(TField& field, std::string_view text, uint64_t hash);
  static void Grow(TField& field, size_t slots);

  std::vector<TField> FFields;
};
