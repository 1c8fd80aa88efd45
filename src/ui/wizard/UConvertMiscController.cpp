/*
 * Copies the misc options to and from the summary step's controls: the error limit, the log file,
 * verify, the type-mismatch word, and views and triggers. Rows per commit is copied only when both
 * of its optional controls exist. Loads run with the view's events off, so no change handler
 * fires. CreateView builds the view first and then shows the options' error limit.
 */
#include "UConvertMiscController.h"

#include <iterator>

#include "UConvertMiscOptions.h"
#include "UConvertMiscView.h"

void TConvertMiscController::CreateView() {
  SetView(std::make_unique<TConvertMiscView>(PackageAs<TConvertMiscUIPackage>()));
  // A new session shows its own error limit (50), not the blank control's
  // 0 ("no limit"), which the first save would store. (The log file stays
  // empty until the user chooses one.)
  if (!Options()) return;
  TDataConvertView::TEventsOff off(View());
  PackageAs<TConvertMiscUIPackage>().edtErrorsToAllow->setValue(
      OptionsAs<TConvertMiscOptions>().ErrorsToAllow);
}

void TConvertMiscController::SaveViewToOptions() {
  auto& options = OptionsAs<TConvertMiscOptions>();
  auto& p = PackageAs<TConvertMiscUIPackage>();
  options.ErrorsToAllow = p.edtErrorsToAllow->value();
  options.LogFile = p.edtLogFile->text().toStdString();
  options.Verify = p.chkVerify->isChecked();
  // Index 0 and any index outside the table, such as -1 for no selection, store the empty word;
  // index 2, for example, stores "Keep".
  const int mismatch = p.cbbTypeMismatch->currentIndex();
  options.TypeMismatch =
      mismatch > 0 && mismatch < int(std::size(TConvertMiscUIPackage::kTypeMismatchWords))
          ? TConvertMiscUIPackage::kTypeMismatchWords[mismatch]
          : "";
  options.CopyViewsAndTriggers = p.chkCopyViewsAndTriggers->isChecked();
  // When either optional control is missing, RowsPerCommit keeps its stored value.
  if (p.edtRowsPerCommit && p.chkCommitAll)
    options.RowsPerCommit = p.chkCommitAll->isChecked() ? TConvertMiscOptions::kCommitAll
                                                        : p.edtRowsPerCommit->value();
}

void TConvertMiscController::LoadOptionsToView() {
  auto& options = OptionsAs<TConvertMiscOptions>();
  auto& p = PackageAs<TConvertMiscUIPackage>();
  TDataConvertView::TEventsOff off(View());
  p.edtErrorsToAllow->setValue(options.ErrorsToAllow);
  p.edtLogFile->setText(QString::fromStdString(options.LogFile));
  p.chkVerify->setChecked(options.Verify);
  int mismatch = 0;
  // The last matching entry wins; a word that is not in the table leaves index 0 selected.
  for (int i = 0; i < int(std::size(TConvertMiscUIPackage::kTypeMismatchWords)); ++i)
    if (options.TypeMismatch == TConvertMiscUIPackage::kTypeMismatchWords[i]) mismatch = i;
  p.cbbTypeMismatch->setCurrentIndex(mismatch);
  p.chkCopyViewsAndTriggers->setChecked(options.CopyViewsAndTriggers);
  if (p.edtRowsPerCommit && p.chkCommitAll) {
    const bool all = options.RowsPerCommit == TConvertMiscOptions::kCommitAll;
    p.chkCommitAll->setChecked(all);
    // While every row goes in one commit, the count shows 0 and is disabled.
    p.edtRowsPerCommit->setValue(all ? 0 : options.RowsPerCommit);
    p.edtRowsPerCommit->setEnabled(!all);
  }
}
