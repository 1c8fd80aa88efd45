// The errors-to-allow, verify and log-file controls of the summary step; the log file's browse button is
// optional.
#pragma once

#include "UUIPackage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

class TConvertMiscUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  QSpinBox* edtErrorsToAllow = nullptr;
  QLineEdit* edtLogFile = nullptr;
  QToolButton* btnLogFile = nullptr;
  QCheckBox* chkVerify = nullptr;
  QComboBox* cbbTypeMismatch = nullptr;
  QCheckBox* chkCopyViewsAndTriggers = nullptr;
  // Rows per transaction (0: the setting) and every row in one; optional.
  QSpinBox* edtRowsPerCommit = nullptr;
  QCheckBox* chkCommitAll = nullptr;
  // The "TypeMismatch" word of each entry of cbbTypeMismatch, in order.
  static constexpr const char* kTypeMismatchWords[] = {"", "Reject", "Keep"};
};
