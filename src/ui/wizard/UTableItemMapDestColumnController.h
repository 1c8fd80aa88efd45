// The destination column of the table map: the choices are the tables of
// the destination schema followed by "To Be Created". A row keeps the
// destination it shows while that is still a choice; a new row, or one
// whose destination is gone, is mapped automatically by name. When a
// row's destination changes, the field map stored for it (made for the
// other table) is dropped.
#pragma once

#include <map>
#include <string>

#include "UItemMapColumnController.h"

class TTableItemMapDestColumnController : public TItemMapColumnController {
 public:
  // Source name -> shown destination, of every row.
  std::map<std::string, std::string> ShownDests() const;
  // The destination's tables read again, then "To Be Created".
  void RefreshChoices();
  // Rows named in previous keep their destination when it is still a
  // choice; the others are mapped automatically.
  void MapRows(const std::map<std::string, std::string>& previous);
  // A row whose destination the user changed.
  void DestChosen(int row);
  // "To Be Created" rows show the tables the run created.
  void AfterConvert();

  void LoadOptionsToView() override;
  // The rows, taking part or not, in row order.
  void SaveViewToOptions() override;
  // A row taking part without destination: "please config dest table #"
  // + row; no row taking part: "please select tables".
  bool CheckOptions() override;

  static bool IsToBeCreated(const std::string& name);

 private:
  // The choice of that name as spelled in the list (ignoring case), or
  // empty.
  std::string Choice(const std::string& name) const;
};
