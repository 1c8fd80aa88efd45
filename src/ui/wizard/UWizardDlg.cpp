/*
 * Builds the wizard form in code and forwards its buttons to the callbacks the step sets. Cancel,
 * Escape (through reject) and the window's close button all end in closeEvent. There OnCloseQuery
 * may keep the form open, and OnClose is called once a close is accepted.
 */
#include "UWizardDlg.h"

#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "UMnemonics.h"

TWizardDlg::TWizardDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("WizardDlg");
  setWindowTitle("Wizard Dlg");
  setWindowModality(Qt::ApplicationModal);
  resize(760, 520);

  auto* outer = new QHBoxLayout(this);
  wimg1 = new QListWidget(this);
  wimg1->setObjectName("wimg1");
  wimg1->setFixedWidth(150);
  wimg1->setFocusPolicy(Qt::NoFocus);
  wimg1->setSelectionMode(QAbstractItemView::SingleSelection);
  wimg1->setWordWrap(true);
  wimg1->setSpacing(4);
  wimg1->setStyleSheet(
      "QListWidget { background: #2f4f6f; color: #dfe8f0; border: none; }"
      "QListWidget::item:selected { background: #ffffff; color: #1f3f5f; }");
  outer->addWidget(wimg1);

  pnlRight = new QWidget(this);
  pnlRight->setObjectName("pnlRight");
  auto* right = new QVBoxLayout(pnlRight);
  right->setContentsMargins(0, 0, 0, 0);
  pnlWork = new QWidget(pnlRight);
  pnlWork->setObjectName("pnlWork");
  WorkLayout_ = new QVBoxLayout(pnlWork);
  right->addWidget(pnlWork, 1);

  pnlBottom = new QWidget(pnlRight);
  pnlBottom->setObjectName("pnlBottom");
  BottomLayout_ = new QHBoxLayout(pnlBottom);
  BottomLayout_->setContentsMargins(0, 0, 0, 0);
  BottomLayout_->addStretch(1);
  btnBack = new QPushButton("Back", pnlBottom);
  btnBack->setObjectName("btnBack");
  btnNext = new QPushButton("Next", pnlBottom);
  btnNext->setObjectName("btnNext");
  btnNext->setDefault(true);
  btnCancel = new QPushButton("Cancel", pnlBottom);
  btnCancel->setObjectName("btnCancel");
  BottomLayout_->addWidget(btnBack);
  BottomLayout_->addWidget(btnNext);
  BottomLayout_->addWidget(btnCancel);
  right->addWidget(pnlBottom);
  outer->addWidget(pnlRight, 1);

  // Each callback is read when its button is clicked, so one set after construction still takes
  // effect, and an unset one makes the button do nothing.
  connect(btnNext, &QPushButton::clicked, this, [this] {
    if (OnNext) OnNext(this);
  });
  connect(btnBack, &QPushButton::clicked, this, [this] {
    if (OnBack) OnBack(this);
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { close(); });
}

TWizardDlg::~TWizardDlg() = default;

// Any earlier entries are replaced. An index outside the steps, such as -1, leaves no entry
// selected or bold and keeps the window title as it was.
void TWizardDlg::SetSteps(const TStepList& steps, int index) {
  wimg1->clear();
  for (const auto& [name, comment] : steps) {
    auto* item = new QListWidgetItem(QString::fromStdString(name + "\n" + comment), wimg1);
    item->setToolTip(QString::fromStdString(comment));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  }
  if (index >= 0 && index < int(steps.size())) {
    wimg1->setCurrentRow(index);
    QFont bold = wimg1->item(index)->font();
    bold.setBold(true);
    wimg1->item(index)->setFont(bold);
    setWindowTitle(QString::fromStdString(steps[size_t(index)].first));
  }
}

void TWizardDlg::HideBackButton() { btnBack->hide(); }

// Routing reject through close makes Escape go through OnCloseQuery too, instead of hiding the
// dialog directly.
void TWizardDlg::reject() { close(); }

void TWizardDlg::showEvent(QShowEvent* event) {
  // Mnemonics are assigned at show time rather than in the constructor, so the controls a step has
  // added by then are included.
  TMnemonics::Assign(this, {btnBack, btnNext, btnCancel});
  QDialog::showEvent(event);
}

void TWizardDlg::closeEvent(QCloseEvent* event) {
  // A refusal ignores the event, so the form stays open and OnClose is not called.
  if (OnCloseQuery && !OnCloseQuery(this)) {
    event->ignore();
    return;
  }
  // QDialog's own handling would call reject, which closes again.
  event->accept();
  if (OnClose) OnClose(this);
}
