#include "UTxtWriter.h"

#include "UDBFunctions.h"

void TTxtWriter::AppendQuoted(std::string_view text) {
  FLine += FQuote;
  const bool doubleQuotes = FQuote == "\"";
  for (char c : text) {
    if (c == '"' && doubleQuotes) {
      FLine += "\"\"";
    } else if (FRemoveLineBreaks && c == '\r') {
      FLine += ' ';
    } else if (FRemoveLineBreaks && c == '\n') {
      // dropped: a row stays on one line
    } else {
      FLine += c;
    }
  }
  FLine += FQuote;
}

void TTxtWriter::AppendDelimiter(int index) {
  if (index < FFieldNames.Count() - 1 || FTrailingDelimiter) FLine += FDelimiter;
}

void TTxtWriter::BeforeWork() {
  TFlatFileWriter::BeforeWork();
  if (!FWriteHeader) return;
  FLine.clear();
  // Names are quoted as values are: a quote or a line break in a name must
  // not end the header early.
  for (int i = 0; i < FFieldNames.Count(); ++i) {
    AppendQuoted(FFieldNames[i]);
    AppendDelimiter(i);
  }
  FLine += "\r\n";
  WriteText(FLine);
}

void TTxtWriter::DoSetValue(int index, const TFieldValue& value, bool /*hasNullFlag*/) {
  bool bare = false;
  if (!FQuoteAll && index >= 0 && index < FFieldNames.Count()) {
    auto it = FFieldKinds.find(FFieldNames[index]);
    bare = it != FFieldKinds.end() && IsNumericField(it->second);
  }
  if (bare)
    FLine += value.Text();
  else
    AppendQuoted(value.Text());
  AppendDelimiter(index);
}

void TTxtWriter::Write() {
  FLine += "\r\n";
  WriteText(FLine);
}
