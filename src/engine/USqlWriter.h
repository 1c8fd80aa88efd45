// The SQL-file writer: writes the destination's statements with literal
// values into a SQL text file instead of running them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UFlatFileWriter.h"
#include "USqlCreator.h"

// BeforeWork opens the file (see TFlatFileWriter), writes "delete from T;"
// for load type "Replace", and builds the statement. Each row is the
// statement with every parameter replaced by its value's literal (see
// TSqlCreator::GetLiteral), followed by ";" CR LF. The literals are put
// into the statement's text once per row, never into each other: a value
// that contains a parameter's name stays as it is.
class TSqlWriter : public TFlatFileWriter {
 public:
  TSqlWriter();
  ~TSqlWriter() override;

  // Hands the structure (not owned) to the statement builder and takes its
  // field names.
  void SetTableStruct(TTableStruct* structure);
  TSqlCreator& SqlCreator() const { return *FSqlCreator; }

  // The file writer's part, then the source's number fields.
  void InitBySourceTableStruct(const TTableStruct& source) override;
  bool NeedReadSourceSample() const override { return false; }
  // Date formats and number columns from the sample.
  void ReadSourceSample(const std::vector<TStringList>& rows) override;

  void BeforeWork() override;
  void BeginRecord() override;
  void Write() override;

  const std::string& StatementTemplate() const { return FStatementTemplate; }

 protected:
  void DoSetValue(int index, const TFieldValue& value, bool hasNullFlag) override;

 private:
  std::unique_ptr<TSqlCreator> FSqlCreator;
  std::string FStatementTemplate;
  std::string FRowText;
  // The template cut at its parameter tokens: FSegments[k], then the
  // literal of field FSegmentField[k] (none for the last segment).
  std::vector<std::string> FSegments;
  std::vector<int> FSegmentField;
  std::vector<std::string> FLiterals;
};
