// The query editor of the query source page. "Show Data" reports a change;
// typing does not (the query runs only when asked to).
#pragma once

#include "UDataConvertView.h"
#include "UQuerySourceUIPackage.h"

class TSourceQueryView : public TDataConvertView {
 public:
  explicit TSourceQueryView(TQuerySourceUIPackage& package);

  // A query that is empty after trimming: "Please input query.", focus on
  // the editor.
  bool Validate() override;

  std::string Sql() const;
  void SetSql(const std::string& sql);

 private:
  TQuerySourceUIPackage& FPackage;
};
