/*
 * Default behaviours of the reader protocol: position and info texts for errors and logs, and open
 * variants that fall back to Open.
 */
#include "UDataReader.h"

#include "UStrUtils.h"

std::string TDataReader::GetPositionText() const { return " Row " + IntToStr(GetRowIndex()); }

std::string TDataReader::GetInfo() const {
  return "DataReader class " + ClassName() + "\r\n" + " Desc: " + GetDesc();
}

void TDataReader::OpenAll() { Open(); }

void TDataReader::OpenFirst(int /*count*/) { Open(); }

TFieldValue TDataReader::FilteredFieldValue(int column) { return GetFieldValue(column); }
