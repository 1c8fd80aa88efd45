/*
 * Builds the summary step's controls in code and fills its text from a session. The constructor
 * adds a read-only summary box and then a two-column grid. Each grid row pairs a label with the
 * controls for rows, errors, the log file, type mismatches or commits. A Plan button goes into the
 * bottom row. ShowSummary writes the session's description plus the load settings of a single
 * target table, and shows the views-and-triggers box only for sessions whose kind IsNToN.
 */
#include "USummaryDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

#include "UConvertSession.h"
#include "UConvertTypeOptions.h"
#include "UDestSetOptions.h"
#include "UTableDestOptions.h"

TSummaryDlg::TSummaryDlg(QWidget* parent) : TWizardDlg(parent) {
  // The UI packages find controls by object name in InitByForm, so these names must stay as they
  // are.
  setObjectName("SummaryDlg");
  QWidget* work = WorkPanel();
  lblSummary = new QLabel("Summary", work);
  lblSummary->setObjectName("lblSummary");
  WorkLayout()->addWidget(lblSummary);
  memSummary = new QPlainTextEdit(work);
  lblSummary->setBuddy(memSummary);
  memSummary->setObjectName("memSummary");
  memSummary->setReadOnly(true);
  // The box is capped at 90 pixels high; longer text scrolls.
  memSummary->setMaximumHeight(90);
  WorkLayout()->addWidget(memSummary);

  auto* grid = new QGridLayout();
  lblConvertRows = new QLabel("Convert Rows ", work);
  lblConvertRows->setObjectName("lblConvertRows");
  cbbConvertRows = new QComboBox(work);
  lblConvertRows->setBuddy(cbbConvertRows);
  cbbConvertRows->setObjectName("cbbConvertRows");
  // The items are in this order: "All" at index 0, then "Part".
  cbbConvertRows->addItems({"All", "Part"});
  edtConvertRows = new QSpinBox(work);
  edtConvertRows->setObjectName("edtConvertRows");
  // Every count box takes 0 to INT_MAX, so a negative value cannot be entered.
  edtConvertRows->setRange(0, INT_MAX);
  lblSkipRows = new QLabel("Skip Rows", work);
  lblSkipRows->setObjectName("lblSkipRows");
  edtSkipRows = new QSpinBox(work);
  lblSkipRows->setBuddy(edtSkipRows);
  edtSkipRows->setObjectName("edtSkipRows");
  edtSkipRows->setRange(0, INT_MAX);
  auto* rows = new QHBoxLayout();
  rows->addWidget(cbbConvertRows);
  rows->addWidget(edtConvertRows);
  rows->addSpacing(12);
  rows->addWidget(lblSkipRows);
  rows->addWidget(edtSkipRows);
  rows->addStretch(1);
  grid->addWidget(lblConvertRows, 0, 0);
  grid->addLayout(rows, 0, 1);

  lblErrorsToAllow = new QLabel("Errors to allow", work);
  lblErrorsToAllow->setObjectName("lblErrorsToAllow");
  edtErrorsToAllow = new QSpinBox(work);
  lblErrorsToAllow->setBuddy(edtErrorsToAllow);
  edtErrorsToAllow->setObjectName("edtErrorsToAllow");
  edtErrorsToAllow->setRange(0, INT_MAX);
  auto* errors = new QHBoxLayout();
  errors->addWidget(edtErrorsToAllow);
  errors->addSpacing(12);
  // The check box stands on the errors row, after the count box and a 12-pixel gap.
  chkVerify = new QCheckBox("Verify", work);
  chkVerify->setObjectName("chkVerify");
  chkVerify->setToolTip(
      "After each item, check that the target holds every value that was sent");
  errors->addWidget(chkVerify);
  errors->addStretch(1);
  grid->addWidget(lblErrorsToAllow, 1, 0);
  grid->addLayout(errors, 1, 1);

  lblLogFile = new QLabel("Log File", work);
  lblLogFile->setObjectName("lblLogFile");
  edtLogFile = new QLineEdit(work);
  lblLogFile->setBuddy(edtLogFile);
  edtLogFile->setObjectName("edtLogFile");
  // The browse button only gets its text and tip here; nothing in this constructor connects it.
  btnLogFile = new QToolButton(work);
  btnLogFile->setObjectName("btnLogFile");
  btnLogFile->setText("...");
  btnLogFile->setToolTip("Choose the log file");
  auto* log = new QHBoxLayout();
  log->addWidget(edtLogFile, 1);
  log->addWidget(btnLogFile);
  grid->addWidget(lblLogFile, 2, 0);
  grid->addLayout(log, 2, 1);

  lblTypeMismatch = new QLabel("Values that do not &fit their column", work);
  lblTypeMismatch->setObjectName("lblTypeMismatch");
  cbbTypeMismatch = new QComboBox(work);
  cbbTypeMismatch->setObjectName("cbbTypeMismatch");
  // In the order of TConvertMiscUIPackage::kTypeMismatchWords.
  cbbTypeMismatch->addItems({"Default: keep in created tables, reject in existing ones",
                             "Reject to the bad file", "Keep as SQLite stores them"});
  cbbTypeMismatch->setToolTip(
      "A text that is no number in a number column: its row goes to the bad file, or the "
      "value goes in as SQLite stores it (and is counted). A STRICT table refuses it either way.");
  // With this buddy, the mnemonic in "&fit" moves focus to the combo.
  lblTypeMismatch->setBuddy(cbbTypeMismatch);
  // ShowSummary shows or hides this box on each call, depending on the session kind.
  chkCopyViewsAndTriggers = new QCheckBox("Views and &triggers", work);
  chkCopyViewsAndTriggers->setObjectName("chkCopyViewsAndTriggers");
  chkCopyViewsAndTriggers->setToolTip(
      "When the run creates every table, make the source's views and triggers on them after "
      "the rows are in");
  auto* mismatch = new QHBoxLayout();
  mismatch->addWidget(cbbTypeMismatch);
  mismatch->addSpacing(12);
  mismatch->addWidget(chkCopyViewsAndTriggers);
  mismatch->addStretch(1);
  grid->addWidget(lblTypeMismatch, 3, 0);
  grid->addLayout(mismatch, 3, 1);

  lblRowsPerCommit = new QLabel("Rows per commit", work);
  lblRowsPerCommit->setObjectName("lblRowsPerCommit");
  edtRowsPerCommit = new QSpinBox(work);
  edtRowsPerCommit->setObjectName("edtRowsPerCommit");
  // 0 is the least value, and setSpecialValueText below shows the config.ini text in its place.
  edtRowsPerCommit->setRange(0, INT_MAX);
  edtRowsPerCommit->setSpecialValueText("Setting of config.ini");
  edtRowsPerCommit->setToolTip(
      "Rows written per transaction: more rows copy faster, and a failure rolls back the rows "
      "since the last commit");
  lblRowsPerCommit->setBuddy(edtRowsPerCommit);
  chkCommitAll = new QCheckBox("All rows in one transaction", work);
  chkCommitAll->setObjectName("chkCommitAll");
  chkCommitAll->setToolTip(
      "Each item's rows in one transaction: the fastest copy; a failure leaves the target "
      "table as it was, and a Replace stays all-or-nothing");
  auto* commit = new QHBoxLayout();
  commit->addWidget(edtRowsPerCommit);
  commit->addSpacing(12);
  commit->addWidget(chkCommitAll);
  commit->addStretch(1);
  grid->addWidget(lblRowsPerCommit, 4, 0);
  grid->addLayout(commit, 4, 1);
  // Column 1 takes all extra width, so the labels in column 0 keep their natural width.
  grid->setColumnStretch(1, 1);
  WorkLayout()->addLayout(grid);

  btnPlan = new QPushButton("&Plan", this);
  btnPlan->setObjectName("btnPlan");
  btnPlan->setToolTip(
      "Read every row through the copy's rules and show what the run would do, writing "
      "nothing");
  // Inserted at position 1 of the bottom layout, after its first item.
  BottomLayout()->insertWidget(1, btnPlan);
  // The click only calls OnPlan; with no handler set, it does nothing.
  connect(btnPlan, &QPushButton::clicked, this, [this] {
    if (OnPlan) OnPlan(this);
  });
}

void TSummaryDlg::ShowSummary(const TConvertSession& session) {
  // Starts from the session's description; each load setting below is appended as a new line after
  // "\r\n".
  std::string text = session.GetDescription();
  // How the rows go into one target table: the load type, and the key
  // that finds the row to change.
  if (auto* table = dynamic_cast<TTableDestOptions*>(&session.DestSetOptions().DestOptions())) {
    const TDestTableOptions& options = table->DestTableOptions();
    // A line is added only when its setting is present: an empty load type or incremental column
    // adds nothing.
    if (!options.LoadType.empty()) text += "\r\nLoad Type : " + options.LoadType;
    if (options.UsesUpdateKey()) text += "\r\nUpdate Key : " + options.EffectiveUpdateKey();
    if (!options.IncrementalColumn.empty())
      text += "\r\nIncremental By : " + options.IncrementalColumn;
    // DeleteMissing with key "ID" and mass deletes allowed gives "Delete Rows Gone From The Source
    // : by ID (mass deletes allowed)".
    if (options.DeleteMissing)
      text += "\r\nDelete Rows Gone From The Source : by " + options.MissingRowsKey() +
              (options.AllowMassDelete ? " (mass deletes allowed)" : "");
  }
  // Each "\r\n" is turned into "\n" before the text goes into the box.
  memSummary->setPlainText(QString::fromStdString(text).replace("\r\n", "\n"));
  // Only a set of tables creates the tables views and triggers stand on.
  chkCopyViewsAndTriggers->setVisible(session.ConvertTypeOptions().IsNToN());
}
