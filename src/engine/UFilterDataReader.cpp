/*
 * Forwards position text and wraps the inner reader's info text.
 */
#include "UFilterDataReader.h"

std::string TFilterDataReader::GetPositionText() const { return FDataReader->GetPositionText(); }

std::string TFilterDataReader::GetInfo() const {
  return "FilterDataReader class " + ClassName() + "\r\n" + " " + FDataReader->GetInfo();
}
