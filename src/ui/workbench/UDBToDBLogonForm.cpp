/*
 * Builds a two-tab logon dialog that borrows the source and target factories' logon forms and
 * hands them back when it is destroyed. PlaceForm puts each form on its own tab. OkClick tries to
 * connect every page that holds unconnected input and closes the dialog only when both sides show
 * an open connection. Execute runs the dialog modally and reports the live connection state,
 * whichever button closed it.
 */
#include "UDBToDBLogonForm.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "UActionGuard.h"
#include "UDBDictionary.h"
#include "UDBLogon.h"
#include "UDBLogonWindow.h"
#include "UDBObjectFactory.h"
#include "UHelpPages.h"
#include "UMessageDlg.h"
#include "UMnemonics.h"
#include "URttiUtil.h"
#include "UUniConnection.h"

TDBToDBLogonForm::TDBToDBLogonForm(TDBObjectFactory* source, TDBObjectFactory* target,
                                   QWidget* parent)
    : QDialog(parent), Source_(source), Target_(target) {
  setObjectName("DBToDBLogonForm");
  setWindowTitle("Logon");
  pgcDB = new QTabWidget(this);
  pgcDB->setObjectName("pgcDB");
  tsSource = new QWidget;
  tsSource->setObjectName("tsSource");
  tsDest = new QWidget;
  tsDest->setObjectName("tsDest");
  // Source is placed first, so it becomes the first tab; both factories must be non-null because
  // PlaceForm dereferences them.
  SourceForm_ = PlaceForm(Source_, tsSource, " (Source)");
  TargetForm_ = PlaceForm(Target_, tsDest, " (Target)");

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("Ok", QDialogButtonBox::AcceptRole);
  Ok_ = ok;
  ok->setObjectName("btConnect");
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setObjectName("btCancel");
  QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
  help->setObjectName("btnHelp");
  connect(ok, &QPushButton::clicked, this, [this] { TActionGuard::Run([this] { OkClick(); }); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [this] { TActionGuard::Run([this] { HelpClick(); }); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pgcDB, 1);
  layout->addWidget(buttons);
  setWindowTitle("Tabulo Logon");
  resize(sizeHint().expandedTo(QSize(500, 0)));
}

// The forms belong to the logons: they leave the pages before the dialog's
// children are freed.
TDBToDBLogonForm::~TDBToDBLogonForm() {
  // Detaching the forms first keeps the dialog's child cleanup from deleting forms it does not
  // own; a null entry is skipped.
  for (TDBLogonWindow* form : {SourceForm_, TargetForm_}) {
    if (!form) continue;
    form->hide();
    form->setParent(nullptr);
  }
}

// Names the tab after the provider plus the role, for example "<provider> (Source)". It then moves
// the factory's logon form onto the page with no margins and switches the form to multi-logon use.
TDBLogonWindow* TDBToDBLogonForm::PlaceForm(TDBObjectFactory* factory, QWidget* page,
                                            const QString& role) {
  QString provider = QString::fromStdString(factory->GetDBDictionary().GetProviderName());
  pgcDB->addTab(page, provider + role);
  auto* form = TRttiUtil::CheckedCast<TDBLogonWindow>(factory->GetDBLogon().GetLogonForm());
  form->SetFormUseMode(fumMultiLogon);
  form->setParent(page, Qt::Widget);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(form);
  form->show();
  return form;
}

void TDBToDBLogonForm::showEvent(QShowEvent* event) {
  SourceForm_->ShowState();
  TargetForm_->ShowState();
  // The page shown and the dialog's buttons choose their letters first.
  TMnemonics::Assign(this, {Ok_});
  QDialog::showEvent(event);
}

bool TDBToDBLogonForm::BothConnected() const {
  return Source_->GetConnection().Connected() && Target_->GetConnection().Connected();
}

bool TDBToDBLogonForm::Execute() {
  // When the dialog is cancelled or closed, each form shows again what its connection holds, so
  // unsent input is not left on screen; the result is still the live connection state.
  if (exec() != QDialog::Accepted) {
    SourceForm_->ShowOpenConnection();
    TargetForm_->ShowOpenConnection();
  }
  return BothConnected();
}

void TDBToDBLogonForm::OkClick() {
  const std::pair<TDBLogonWindow*, QWidget*> pages[] = {{SourceForm_, tsSource},
                                                        {TargetForm_, tsDest}};
  for (const auto& [form, page] : pages) {
    // Pages that already show an open connection, or that were left blank, are not touched. The
    // tab is switched before TryConnect so the user sees the page whose attempt is running.
    if (form->ShowsOpenConnection() || !form->HasInput()) continue;
    pgcDB->setCurrentWidget(page);
    form->TryConnect();
  }
  // Checked after both attempts, so a failed source is reported even when the target has just
  // connected.
  if (!SourceForm_->ShowsOpenConnection()) {
    pgcDB->setCurrentWidget(tsSource);
    TMessageDlg::ShowMessage(this,
                             QString::fromStdString("Please log on to source " +
                                                    Source_->GetDBDictionary().GetProviderName()));
    return;
  }
  if (!TargetForm_->ShowsOpenConnection()) {
    pgcDB->setCurrentWidget(tsDest);
    TMessageDlg::ShowMessage(this,
                             QString::fromStdString("Please log on to target " +
                                                    Target_->GetDBDictionary().GetProviderName()));
    return;
  }
  accept();
}

void TDBToDBLogonForm::HelpClick() {
  // The topic comes from the current tab's caption in lower case: a tab "X (Source)" asks for
  // "/logon/x (source)_logon.html", and THelpPages::TopicUrl falls back to index.html when no such
  // page exists.
  THelpPages::ShowTopic(
      this, "/logon/" + pgcDB->tabText(pgcDB->currentIndex()).toLower() + "_logon.html");
}
