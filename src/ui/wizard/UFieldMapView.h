// The field grid of one destination table: one row per source column with
// the include box (column 0), the source column (1), the destination field
// (2, a list of the destination's fields), the date/number format (3, an
// editable list with "..." for the source column's values) and the NULLIF
// text (4, empty unless a session gives one). Select All / Select None
// check or uncheck every row and report a change.
#pragma once

#include <QComboBox>
#include <string>

#include "UDataConvertView.h"
#include "UFieldMapUIPackage.h"
#include "UStringList.h"

class TFieldMapView : public TDataConvertView {
 public:
  enum TColumn { fcInclude, fcSource, fcDest, fcFormat, fcNullIf };

  // showNullIf: whether column 4 shows from the start.
  TFieldMapView(TFieldMapUIPackage& package, bool showNullIf);

  // One included row per source column; destination, format and NULLIF
  // empty. The destination choices stay.
  void SetRows(const TStringList& sourceColumns);
  // The destination field choices of every row (an empty entry first).
  void SetDestChoices(const TStringList& fields);
  const TStringList& DestChoices() const { return FDestChoices; }
  // The format choices; an empty list hides the format column.
  void SetFormatChoices(const TStringList& formats);

  int RowCount() const;
  bool Included(int row) const;
  void SetIncluded(int row, bool included);
  std::string SourceColumn(int row) const;
  std::string DestField(int row) const;
  // Selects the choice of that exact name; an unknown name selects none.
  void SetDestField(int row, const std::string& field);
  std::string Format(int row) const;
  void SetFormat(int row, const std::string& format);
  std::string NullIf(int row) const;
  void SetNullIf(int row, const std::string& text);
  // Shows column 4 (a session carries NULLIF texts: the user must see
  // them to clear them); it stays shown.
  void ShowNullIfColumn();
  void SelectAll(bool include);

  // No included row: "please select table fields."; an included row k
  // (1-based) without destination: "please config field #" + k; two
  // included rows i < j with one destination: "field #" + j + " should not
  // same as field #" + i + " please change it.".
  bool Validate() override;

  // Called with the row whose destination field the user chose.
  std::function<void(int row)> OnDestChosen;
  // Called with the row whose "..." (beside its format) the user clicked.
  std::function<void(int row)> OnShowValues;
  // Called with the row the user moved to.
  std::function<void(int row)> OnRowEntered;

  TFieldMapUIPackage& Package() const { return FPackage; }

 private:
  QComboBox* DestBox(int row) const;
  QComboBox* FormatBox(int row) const;
  void FitColumns();
  bool FailAt(int row, const std::string& message);

  TFieldMapUIPackage& FPackage;
  bool FShowNullIf;
  TStringList FDestChoices;
  TStringList FFormatChoices;
};
