// Date formats of one database kind: detection of a date text's notation
// (one format per value, per sample column), the list of format names the
// mapping screens offer, and rewriting a date text of a known format into
// the text the database stores. The base class detects and converts
// spreadsheet serial numbers only; each database kind has a subclass
// ("T" + kind + "DateFormatParser") that converts the table's notations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UDateFormatDetector.h"
#include "UDateLocaleTranslator.h"
#include "UObject.h"
#include "UStringList.h"

class TDateFormatParser : public TObject {
 public:
  // Builds the format tables from the detector table and the current
  // regional settings (TRegionalSettings::Current()).
  TDateFormatParser();
  virtual ~TDateFormatParser();

  // The special format names of a date column.
  static constexpr std::string_view AutoDetect = "auto detect";
  static constexpr std::string_view DetectPerRecord = "detect per record";

  // Clears both translation caches, then detects (TDateFormatDetector).
  const std::string& DetectFormat(std::string_view text);
  // DetectFormat then ToDBFormat; the default format when nothing matches.
  std::string DetectDBFormat(std::string_view text);
  // ToDBFormat("yyyy-mm-dd hh24:mi:ss").
  std::string GetDefaultFormat();

  // What the sample of one column says of its notation.
  struct TColumnFormat {
    // The database format name (the default format when no value reads
    // as a date).
    std::string Format;
    // Every value read day first as well as month first: the regional
    // date order chose Format over Other, the format of the other order.
    bool OrderFromRegion = false;
    std::string Other;
  };
  // The format of one sample column for "auto detect", weighing every
  // value that is not empty, blank or "N/A": the notation that reads the
  // most of them wins (every value's notation beats one that reads a few);
  // among notations that read as many, the one of the latest such value
  // in the sample. Between two twins that differ only in the order of day
  // and month (dd/mm/yyyy, mm/dd/yyyy), values that only one order reads
  // decide, in any notation of the column; when there are none, the
  // regional date order does (OrderFromRegion). The default format when no
  // value reads as a date, or when the column is beyond the first row.
  TColumnFormat WeighColumnFormat(const std::vector<TStringList>& rows, int column);
  // WeighColumnFormat's format.
  std::string DetectColumnFormat(const std::vector<TStringList>& rows, int column);
  // The rows of the table that put day before month, and month before
  // day, each paired with its twin of the other order; -1 for other rows.
  static int DayMonthTwin(int index);
  static bool IsDayFirstRow(int index);
  // The format of one sample column for field-kind sampling: the detected
  // format of the last non-empty text, without defaults or translation;
  // "CANNOT DETECT" when there is none or the column is beyond the first
  // row. Compare the result in upper case.
  std::string DetectColumnFormatRaw(const std::vector<TStringList>& rows, int column);

  // The text rewritten for the database by the format (a format name,
  // "auto detect" or "detect per record"). An empty text is returned
  // unchanged; a text that does not match its format comes back unchanged
  // apart from what AfterConvert does (trimming, for SQLite). The result
  // stays valid until the next call. Raises Exception for a spreadsheet
  // serial number that is no valid date-time and for a 12-hour time whose
  // hour cannot be read.
  const std::string& ConvertDate(std::string_view text, std::string_view format);

  // A date format resolved once for all values of a column: the table row
  // it names and the way its values are converted. Only the parser that
  // compiled a plan converts with it.
  struct TDatePlan {
    std::string Format;      // the name as requested
    int Index = -1;          // table row, or -1 ("auto detect", unknown names)
    bool PerRecord = false;  // "detect per record": every value detected by itself
    bool Serial = false;     // a spreadsheet serial number format
  };
  TDatePlan CompileFormat(std::string_view format) const;
  // ConvertDate with a compiled format: the same result, without looking
  // the format name up again for every value.
  const std::string& ConvertDate(const TDatePlan& plan, std::string_view text);
  // True when ConvertDate with plan does more than give a text back
  // (trimmed at most): it detects each text's format, rewrites the dates
  // of its format or reads serial numbers.
  bool Rewrites(const TDatePlan& plan) const;
  // The last ConvertDate rewrote its text into a date text of the database
  // (false when the text came back as it was, trimmed at most).
  bool LastValueConverted() const { return FConverted; }
  // The last ConvertDate gave a text back as it came because its format
  // (per record: every notation of the table) could not read it as a date
  // (a notation it does not fit, a day that does not exist). False for an
  // empty or blank text and for formats that keep every text.
  bool LastValueUnread() const { return FUnread; }
  // The notation the last ConvertDate read its text by (per record: the
  // one detected for it); empty when none read it. Valid until the next
  // ConvertDate.
  std::string_view LastFormat() const { return FUnread ? std::string_view() : FLastFormat; }

  // Forgets which formats needed regional month or morning/afternoon word
  // translation (the writer calls it when it builds its statement).
  void ResetTranslations();

  // "Auto Detect" followed by the database format names in table order.
  const TStringList& FormatList() const { return FFormatList; }
  // The formats this parser rewrites (generic names).
  const TStringList& ConvertibleFormats() const { return FConvertibleFormats; }
  TDateLocaleTranslator& Translator() { return *FTranslator; }

  virtual std::string ToDBFormat(std::string_view format);
  virtual std::string ToGenericFormat(std::string_view format);

 protected:
  // Rebuilds every table with this object's virtual operations; each
  // subclass constructor calls it once more so its own overrides apply.
  void Initialize();

  // Fills FConvertibleFormats (nothing in the base).
  virtual void InitFormats() {}
  // Rewrites FValue as a date of table row index (nothing in the base).
  virtual void ConvertValue(int index) { (void)index; }
  // Last touch on FValue after every conversion (nothing in the base).
  virtual void AfterConvert() {}
  // ConvertValue(index) leaves every text as it is.
  virtual bool KeepsRow(int index) const {
    (void)index;
    return false;
  }

  // The spreadsheet serial number in FValue as a date, time or date-time.
  void ConvertSerialNumber();
  static bool IsSerialFormat(std::string_view format);

  // Days from 1970-01-01 of a date of the proleptic Gregorian calendar,
  // and back.
  static int64_t DaysFromCivil(int year, int month, int day);
  static void CivilFromDays(int64_t days, int& year, int& month, int& day);

  std::unique_ptr<TDateFormatDetector> FDetector;
  std::unique_ptr<TDateLocaleTranslator> FTranslator;
  // Per table row: database format name and generic name.
  std::vector<std::string> FDBNames;
  TStringList FConvertibleFormats;
  std::vector<bool> FConvertibleRows;  // per table row, from FConvertibleFormats
  TStringList FFormatList;
  // Translation caches, one flag per table row.
  std::vector<bool> FMonthFormats;
  std::vector<bool> FAmPmFormats;

  // The plan of the last format named to ConvertDate; invalid once the
  // tables are rebuilt.
  std::string_view FLastFormat;
  TDatePlan FLastPlan;
  bool FLastPlanValid = false;
  // The value being converted (its buffer is reused).
  std::string FValue;
  // ConvertValue or the serial-number conversion rewrote FValue.
  bool FConverted = false;
  // See LastValueUnread.
  bool FUnread = false;
};

// The date parser of a database kind ("Sqlite"), or the base parser for an
// empty or unknown kind. The class registry's "DateFormatParser" entries
// create their objects through this function.
std::unique_ptr<TDateFormatParser> CreateDateFormatParser(std::string_view kind);
