#include "UStartTaskDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "URegUtils.h"
#include "URegistryStore.h"

const std::array<const char*, TStartTaskDlg::kKindCount> TStartTaskDlg::kConvertTypes = {
    "TableToTable", "QueryToTable", "TableSetToTableSet", "TableSetToTable"};

const std::array<const char*, TStartTaskDlg::kKindCount> TStartTaskDlg::kRecentKeys = {
    "TableSessions", "QuerySessions", "AllSessions", "SimilarTablesSessions"};

namespace {
const std::array<const char*, TStartTaskDlg::kKindCount> kCaptions = {
    "Table To Table", "Query To Table", "Tables To Tables", "Similar Tables To Table"};
const std::array<const char*, TStartTaskDlg::kKindCount> kNames = {"Table", "Query", "AllTables",
                                                                   "SimilarTables"};
}  // namespace

QStringList TStartTaskDlg::ReadRecentFiles(const std::string& key) {
  QStringList files;
  try {
    TRegistryStore store = TRegistryStore::CurrentUser();
    for (const std::string& name : store.GetValueNames(key)) {
      std::string value;
      if (!store.ReadString(key, name, value) || value.empty()) continue;
      QString file = QString::fromStdString(value);
      if (!files.contains(file)) files.prepend(file);
    }
  } catch (const std::exception&) {
    // An unreadable store shows no recent files; the dialog still works.
  }
  return files;
}

TStartTaskDlg::TStartTaskDlg(const TStarts& starts, QWidget* parent)
    : QDialog(parent), Starts_(starts) {
  setObjectName("StartTaskDlg");
  setWindowTitle("Start a task - Tabulo");
  for (int k = 0; k < kKindCount; ++k)
    Recent_[size_t(k)] =
        ReadRecentFiles(std::string(kTabuloRegKey) + "\\" + kRecentKeys[size_t(k)]);

  auto* wizardBox = new QGroupBox("Wizard", this);
  wizardBox->setObjectName("gbWizard");
  auto* wizardGrid = new QGridLayout(wizardBox);
  auto* sessionBox = new QGroupBox("Open Saved Session", this);
  sessionBox->setObjectName("gbOpenSession");
  auto* sessionGrid = new QGridLayout(sessionBox);
  for (int k = 0; k < kKindCount; ++k) {
    size_t i = size_t(k);
    wizardGrid->addWidget(
        MakeLink(QString("lblWizard") + kNames[i], kCaptions[i], Starts_.Wizards[i]), k, 0);
    sessionGrid->addWidget(
        MakeLink(QString("lblOpen") + kNames[i], kCaptions[i], Starts_.OpenSessions[i]), k, 0);
    sessionGrid->addWidget(MakeRecentButton(k), k, 1);
  }
  wizardGrid->setColumnStretch(0, 1);
  sessionGrid->setColumnStretch(0, 1);

  chkNotShow = new QCheckBox("Do not show on start", this);
  chkNotShow->setObjectName("chkNotShow");
  chkNotShow->setChecked(ReadNotShowLaunch());
  connect(chkNotShow, &QCheckBox::clicked, this, &TStartTaskDlg::NotShowClicked);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setObjectName("btnClose");
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* boxes = new QHBoxLayout;
  boxes->addWidget(wizardBox);
  boxes->addWidget(sessionBox);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(chkNotShow);
  bottom->addStretch();
  bottom->addWidget(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(boxes);
  layout->addLayout(bottom);
}

// A link with the kind's image before it; both run the action and close
// the dialog.
QWidget* TStartTaskDlg::MakeLink(const QString& name, const QString& caption, QAction* action) {
  auto* link = new QToolButton(this);
  link->setObjectName(name);
  link->setText(caption);
  link->setIcon(style()->standardIcon(name.startsWith("lblOpen") ? QStyle::SP_DialogOpenButton
                                                                 : QStyle::SP_FileIcon));
  link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  link->setAutoRaise(true);
  link->setCursor(Qt::PointingHandCursor);
  link->setEnabled(action && action->isEnabled());
  if (action)
    connect(link, &QToolButton::clicked, this, [this, action] {
      accept();
      action->trigger();
    });
  return link;
}

QToolButton* TStartTaskDlg::MakeRecentButton(int kind) {
  auto* button = new QToolButton(this);
  button->setObjectName(QString("btnRecent") + kNames[size_t(kind)]);
  button->setText("...");
  button->setToolTip("Recent session files");
  button->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(button);
  menu->setObjectName(QString("pmRecent") + kNames[size_t(kind)]);
  for (const QString& file : Recent_[size_t(kind)]) {
    QAction* entry = menu->addAction(file);
    entry->setEnabled(bool(Starts_.OpenRecent));
    connect(entry, &QAction::triggered, this, [this, kind, file] {
      accept();
      Starts_.OpenRecent(kind, file);
    });
  }
  button->setMenu(menu);
  button->setEnabled(!menu->isEmpty());
  return button;
}

void TStartTaskDlg::NotShowClicked(bool checked) { WriteNotShowLaunch(checked); }
