// The delimited-text writer: one line per row, values between quotes and
// separated by a delimiter.
#pragma once

#include <string>

#include "UFlatFileWriter.h"

// A value is written as Quote + text + Quote, a double quote inside doubled
// when Quote is a double quote, so that a CSV reader reads back the same
// value; with RemoveLineBreaks a carriage return becomes a blank and a line
// feed is dropped, so that every row is one line. Without QuoteAll the
// values of number fields are written bare. Lines end with CR LF.
class TTxtWriter : public TFlatFileWriter {
 public:
  const std::string& Delimiter() const { return FDelimiter; }
  void SetDelimiter(const std::string& s) { FDelimiter = s; }
  const std::string& Quote() const { return FQuote; }
  void SetQuote(const std::string& s) { FQuote = s; }
  bool WriteHeader() const { return FWriteHeader; }
  void SetWriteHeader(bool on) { FWriteHeader = on; }
  bool TrailingDelimiter() const { return FTrailingDelimiter; }
  void SetTrailingDelimiter(bool on) { FTrailingDelimiter = on; }
  bool QuoteAll() const { return FQuoteAll; }
  void SetQuoteAll(bool on) { FQuoteAll = on; }
  bool RemoveLineBreaks() const { return FRemoveLineBreaks; }
  void SetRemoveLineBreaks(bool on) { FRemoveLineBreaks = on; }

  // Opens the file; with WriteHeader writes the quoted field names first.
  void BeforeWork() override;
  void BeginRecord() override { FLine.clear(); }
  void Write() override;

 protected:
  void DoSetValue(int index, const TFieldValue& value, bool hasNullFlag) override;

 private:
  void AppendQuoted(std::string_view text);
  void AppendDelimiter(int index);

  std::string FLine;
  std::string FDelimiter;
  std::string FQuote;
  bool FWriteHeader = false;
  bool FTrailingDelimiter = false;
  bool FQuoteAll = true;
  bool FRemoveLineBreaks = true;
};
