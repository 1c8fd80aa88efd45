// Rejected rows written to a bad file and read back by a CSV reader (the
// comma-separated rules that spreadsheet programs and Python's csv module
// follow): every row comes back as one record with its values as they
// were, apart from line breaks inside a value, which the bad file turns
// into one blank per carriage return and drops per line feed.
//
// Input: the first byte gives the column count (1 to 8) and whether the
// reader has a header line; the rest are the values, separated by NUL
// bytes, filled into rows (with a header, the first row names the columns).
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "UBadFileCreator.h"
#include "UDataReader.h"

namespace {

class TRowsReader : public TDataReader {
 public:
  TRowsReader(std::vector<std::string> names, std::vector<std::vector<std::string>> rows,
              bool header, std::string file)
      : Names_(std::move(names)), Rows_(std::move(rows)), File_(std::move(file)) {
    FHasHeader = header;
  }
  void Open() override { FRowIndex = 1; }
  void Close() override {}
  void GotoIndex(TRowCount row) override { FRowIndex = row; }
  bool HasNext() const override { return FRowIndex >= 1 && FRowIndex <= TRowCount(Rows_.size()); }
  void Next() override { ++FRowIndex; }
  std::string GetFieldName(int column) const override { return Names_[size_t(column)]; }
  TFieldValue GetFieldValue(int column) override {
    return TFieldValue::OfText(Rows_[size_t(FRowIndex - 1)][size_t(column)]);
  }
  TRowCount GetRecordCount() const override { return TRowCount(Rows_.size()); }
  int GetFieldCount() const override { return int(Names_.size()); }
  std::string GetDesc() const override { return "rows"; }
  std::string GetBadFileName() const override { return File_; }

 private:
  std::vector<std::string> Names_;
  std::vector<std::vector<std::string>> Rows_;
  std::string File_;
};

// A strict reader of comma-separated records ending in CRLF, every value
// quoted; false when the text is not such a file.
bool ReadCsv(std::string_view text, std::vector<std::vector<std::string>>& records) {
  size_t i = 0;
  while (i < text.size()) {
    std::vector<std::string> record;
    for (;;) {
      if (i >= text.size() || text[i] != '"') return false;
      ++i;
      std::string value;
      for (;;) {
        if (i >= text.size()) return false;
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            value += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += text[i++];
      }
      record.push_back(std::move(value));
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      if (text.substr(i, 2) != "\r\n") return false;
      i += 2;
      break;
    }
    records.push_back(std::move(record));
  }
  return true;
}

std::string AsStored(std::string_view value) {
  std::string s;
  for (char c : value) {
    if (c == '\r')
      s += ' ';
    else if (c != '\n')
      s += c;
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int columns = 1 + (data[0] & 7);
  const bool header = (data[0] & 8) != 0;
  std::vector<std::string> values;
  std::string value;
  for (char c : fuzz::AsText(data + 1, size - 1)) {
    if (c == '\0') {
      values.push_back(std::move(value));
      value.clear();
    } else {
      value += c;
    }
  }
  values.push_back(std::move(value));

  std::vector<std::string> names;
  size_t next = 0;
  for (int c = 0; c < columns; ++c)
    names.push_back(header && next < values.size() ? values[next++] : "c" + std::to_string(c));
  std::vector<std::vector<std::string>> rows;
  while (next < values.size()) {
    std::vector<std::string> row;
    for (int c = 0; c < columns; ++c) row.push_back(next < values.size() ? values[next++] : "");
    rows.push_back(std::move(row));
  }

  const std::string file = fuzz::ScratchFile("rows_bad.csv");
  std::remove(file.c_str());
  TRowsReader reader(names, rows, header, file);
  TBadFileCreator bad;
  reader.Open();
  bad.SetDataReader(&reader);
  bad.StartCreate();
  for (reader.GotoIndex(1); reader.HasNext(); reader.Next()) bad.AddBadRow();
  bad.EndCreate();
  fuzz::Check(bad.HasBadRows() == !rows.empty(), "a bad file exists exactly when rows were bad");
  if (rows.empty()) return 0;

  std::string text;
  {
    std::FILE* f = std::fopen(bad.FileName().c_str(), "rb");
    fuzz::Check(f != nullptr, "the bad file can be read");
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  fuzz::Check(text.rfind("\xEF\xBB\xBF", 0) == 0, "the bad file starts with a byte-order mark");
  std::vector<std::vector<std::string>> records;
  fuzz::Check(ReadCsv(std::string_view(text).substr(3), records), "the bad file is CSV");
  fuzz::Check(records.size() == rows.size() + (header ? 1 : 0), "one record per row");
  size_t r = 0;
  if (header) {
    std::vector<std::string> stored;
    for (const auto& n : names) stored.push_back(AsStored(n));
    fuzz::Check(records[r++] == stored, "the header holds the column names");
  }
  for (const auto& row : rows) {
    std::vector<std::string> stored;
    for (const auto& v : row) stored.push_back(AsStored(v));
    fuzz::Check(records[r++] == stored, "each row reads back as its values");
  }
  return 0;
}
