// The query source page: the SQL editor and the optional Show Data button.
#pragma once

#include "UUIPackage.h"

#include <QPushButton>

#include "USqlEditor.h"

class TQuerySourceUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  TSqlEditor* edtSql = nullptr;
  QPushButton* btnGetFields = nullptr;
};
