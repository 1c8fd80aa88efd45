/*
 * Writes a SQL text file in which each row is the destination's statement filled with literal
 * values. BeforeWork builds the statement through TSqlCreator, opens the file, and cuts the
 * statement into text segments around the parameter tokens. For each row, BeginRecord resets every
 * literal to "null", DoSetValue sets field literals, and Write joins the segments with the
 * literals.
 */
#include "USqlWriter.h"

#include <cctype>

#include "UException.h"
#include "UStrUtils.h"
#include "UTableStruct.h"

namespace {

bool IsNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) || c == '_';
}

}  // namespace

TSqlWriter::TSqlWriter() : FSqlCreator(std::make_unique<TSqlCreator>()) {}

TSqlWriter::~TSqlWriter() = default;

void TSqlWriter::SetTableStruct(TTableStruct* structure) {
  FSqlCreator->SetTableStruct(structure);
  // A null structure leaves an empty field-name list.
  FFieldNames = structure ? structure->FieldNames() : TStringList();
}

void TSqlWriter::InitBySourceTableStruct(const TTableStruct& source) {
  TFileWriter::InitBySourceTableStruct(source);
  FSqlCreator->InitBySourceTableStruct(source);
}

void TSqlWriter::ReadSourceSample(const std::vector<TStringList>& rows) {
  FSqlCreator->ReadSourceSample(rows);
}

void TSqlWriter::BeforeWork() {
  // The statement first: a refused statement creates no file.
  FStatementTemplate = FSqlCreator->GetSql() + ";" + "\r\n";
  TFlatFileWriter::BeforeWork();
  if (LowerCase(FSqlCreator->TableStruct()->LoadType()) == "replace")
    WriteText(FSqlCreator->GetDeleteSql() + ";" + "\r\n");

  // Cut the template at the tokens ":" + parameter name, whole names only.
  FSegments.clear();
  FSegmentField.clear();
  const int fields = FSqlCreator->FieldCount();
  // A field that gets no DoSetValue in a row is written as null.
  FLiterals.assign(size_t(fields), "null");
  size_t from = 0;
  size_t pos = 0;
  // A ":" whose following name is no parameter, such as in a time text, stays in the segment.
  // Example: "… values (:a,:b) ;" CR LF yields the segments "… values (", "," and ") ;" CR LF with
  // fields 0 and 1.
  while ((pos = FStatementTemplate.find(':', pos)) != std::string::npos) {
    size_t end = pos + 1;
    while (end < FStatementTemplate.size() && IsNameChar(FStatementTemplate[end])) ++end;
    const std::string_view name(FStatementTemplate.data() + pos + 1, end - pos - 1);
    int field = -1;
    for (int i = 0; i < fields && field < 0; ++i)
      if (FSqlCreator->GetParamName(i) == name) field = i;
    if (field >= 0) {
      FSegments.push_back(FStatementTemplate.substr(from, pos - from));
      FSegmentField.push_back(field);
      from = end;
    }
    pos = end;
  }
  FSegments.push_back(FStatementTemplate.substr(from));
}

void TSqlWriter::BeginRecord() {
  for (std::string& literal : FLiterals) literal = "null";
}

void TSqlWriter::DoSetValue(int index, const TFieldValue& value, bool hasNullFlag) {
  try {
    FLiterals.at(size_t(index)) =
        FSqlCreator->GetLiteral(index, value.Text(), value.IsNull(), hasNullFlag);
  } catch (const std::exception& e) {
    // Errors from building the literal are raised again with the field's name in front.
    throw Exception("Set value to field " + FSqlCreator->FieldName(index) + "\r\n" + e.what());
  }
}

void TSqlWriter::Write() {
  FRowText.clear();
  for (size_t k = 0; k < FSegments.size(); ++k) {
    FRowText += FSegments[k];
    // The last segment has no field after it.
    if (k < FSegmentField.size()) FRowText += FLiterals[size_t(FSegmentField[k])];
  }
  WriteText(FRowText);
}
