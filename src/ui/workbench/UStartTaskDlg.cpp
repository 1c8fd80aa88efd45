/*
 * Builds the start dialog, which has three parts for each task kind: a link that runs a wizard
 * action, a link that opens a saved session, and a menu of that kind's recent session files. The
 * recent lists are read from the registry once, in the constructor, into Recent_. FillRecentMenu
 * rebuilds each menu from Recent_ whenever a file is removed, so the registry, Recent_ and the
 * menu stay in step. Choosing a link or a present file accepts the dialog before the action or
 * Starts_.OpenRecent runs.
 */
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

#include "UMessageDlg.h"
#include "UMnemonics.h"
#include "UMruList.h"
#include "URegUtils.h"

// Indexed by task kind, like every per-kind array here; kinds run from 0 to kKindCount - 1.
const std::array<const char*, TStartTaskDlg::kKindCount> TStartTaskDlg::kConvertTypes = {
    "TableToTable", "QueryToTable", "TableSetToTableSet", "TableSetToTable"};

// Each kind's registry subkey for its recent sessions, joined to kTabuloRegKey by RecentKey.
const std::array<const char*, TStartTaskDlg::kKindCount> TStartTaskDlg::kRecentKeys = {
    "TableSessions", "QuerySessions", "AllSessions", "SimilarTablesSessions"};

namespace {
const std::array<const char*, TStartTaskDlg::kKindCount> kCaptions = {
    "Table To Table", "Query To Table", "Tables To Tables", "Similar Tables To Table"};
// Used in widget and action object names, such as "lblWizardQuery" and "btnRecentQuery".
const std::array<const char*, TStartTaskDlg::kKindCount> kNames = {"Table", "Query", "AllTables",
                                                                   "SimilarTables"};
}  // namespace

namespace {
std::string RecentKey(int kind) {
  // Kind 1, for example, gives kTabuloRegKey followed by "\QuerySessions".
  return std::string(kTabuloRegKey) + "\\" + TStartTaskDlg::kRecentKeys[size_t(kind)];
}
}  // namespace

QStringList TStartTaskDlg::ReadRecentFiles(const std::string& key) {
  TMruList list;
  list.SetKey(key);
  QStringList files;
  for (const std::string& file : list.Items()) files << QString::fromStdString(file);
  // removeDuplicates keeps the first occurrence of each file, so the list's order is kept.
  files.removeDuplicates();
  return files;
}

TStartTaskDlg::TStartTaskDlg(const TStarts& starts, QWidget* parent)
    : QDialog(parent), Starts_(starts) {
  setObjectName("StartTaskDlg");
  setWindowTitle("Start a task - Tabulo");
  // Read once here; afterwards only RemoveRecentFile changes these lists.
  for (int k = 0; k < kKindCount; ++k) Recent_[size_t(k)] = ReadRecentFiles(RecentKey(k));

  auto* wizardBox = new QGroupBox("Wizard", this);
  wizardBox->setObjectName("gbWizard");
  auto* wizardGrid = new QGridLayout(wizardBox);
  auto* sessionBox = new QGroupBox("Open Saved Session", this);
  sessionBox->setObjectName("gbOpenSession");
  auto* sessionGrid = new QGridLayout(sessionBox);
  // Made column by column: Tab walks the wizards, then the sessions.
  for (int k = 0; k < kKindCount; ++k) {
    size_t i = size_t(k);
    wizardGrid->addWidget(
        MakeLink(QString("lblWizard") + kNames[i], kCaptions[i], Starts_.Wizards[i]), k, 0);
  }
  for (int k = 0; k < kKindCount; ++k) {
    size_t i = size_t(k);
    sessionGrid->addWidget(
        MakeLink(QString("lblOpen") + kNames[i], kCaptions[i], Starts_.OpenSessions[i]), k, 0);
    // The recent button sits in column 1, beside its session link.
    sessionGrid->addWidget(MakeRecentButton(k), k, 1);
  }
  wizardGrid->setColumnStretch(0, 1);
  sessionGrid->setColumnStretch(0, 1);

  chkNotShow = new QCheckBox("Do not show on start", this);
  chkNotShow->setObjectName("chkNotShow");
  chkNotShow->setChecked(ReadNotShowLaunch());
  // clicked fires only for the user's own toggles, so setting the stored state above writes
  // nothing back.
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
  TMnemonics::Assign(this);
}

// A link with the kind's image before it; both run the action and close
// the dialog.
QWidget* TStartTaskDlg::MakeLink(const QString& name, const QString& caption, QAction* action) {
  auto* link = new QToolButton(this);
  link->setObjectName(name);
  link->setText(caption);
  // The icon is chosen by the name's prefix: session links get the open icon and wizard links the
  // file icon.
  link->setIcon(style()->standardIcon(name.startsWith("lblOpen") ? QStyle::SP_DialogOpenButton
                                                                 : QStyle::SP_FileIcon));
  link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  link->setAutoRaise(true);
  link->setCursor(Qt::PointingHandCursor);
  // A null action leaves the link disabled and unconnected; a disabled action leaves it disabled.
  link->setEnabled(action && action->isEnabled());
  if (action)
    connect(link, &QToolButton::clicked, this, [this, action] {
      // The dialog is accepted, and so hidden, before the action runs.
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
  // InstantPopup opens the menu on a plain click.
  button->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(button);
  menu->setObjectName(QString("pmRecent") + kNames[size_t(kind)]);
  button->setMenu(menu);
  // Kept so that FillRecentMenu can rebuild this kind's menu later.
  RecentButtons_[size_t(kind)] = button;
  FillRecentMenu(kind);
  return button;
}

// Newest first; a file that is gone says so, and choosing it offers to take
// it off the list.
void TStartTaskDlg::FillRecentMenu(int kind) {
  QToolButton* button = RecentButtons_[size_t(kind)];
  QMenu* menu = button->menu();
  // The entry chosen may be the one being replaced: freed later.
  for (QAction* old : menu->actions()) {
    menu->removeAction(old);
    old->deleteLater();
  }
  bool anyMissing = false;
  for (const QString& file : Recent_[size_t(kind)]) {
    // Anything that is not a regular file, a directory included, counts as missing.
    const bool missing = !QFileInfo(file).isFile();
    anyMissing = anyMissing || missing;
    QAction* entry = menu->addAction(missing ? file + "  (file not found)" : file);
    entry->setData(file);
    if (missing) {
      entry->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
      entry->setToolTip("The file is gone; choose it to take it off the list.");
    }
    // Missing entries stay enabled so they can be removed; present ones are enabled only when
    // Starts_.OpenRecent is set.
    entry->setEnabled(missing || bool(Starts_.OpenRecent));
    connect(entry, &QAction::triggered, this, [this, kind, file] { RecentChosen(kind, file); });
  }
  if (anyMissing) {
    menu->addSeparator();
    QAction* clean = menu->addAction("Remove Missing Files");
    clean->setObjectName(QString("actRemoveMissing") + kNames[size_t(kind)]);
    connect(clean, &QAction::triggered, this, [this, kind] {
      // Iterates a copy, because RemoveRecentFile changes Recent_ and rebuilds this menu on each
      // removal.
      for (const QString& file : QStringList(Recent_[size_t(kind)]))
        if (!QFileInfo(file).isFile()) RemoveRecentFile(kind, file);
    });
  }
  // An empty list leaves the button disabled.
  button->setEnabled(!menu->isEmpty());
}

void TStartTaskDlg::RecentChosen(int kind, const QString& fileName) {
  // A file that is gone since the menu was built opens nothing; the user may drop it from the
  // list.
  if (!QFileInfo(fileName).isFile()) {
    if (TMessageDlg::Confirm(this, "The session file \"" + fileName +
                                       "\" no longer exists. Remove it from the recent list?"))
      RemoveRecentFile(kind, fileName);
    return;
  }
  accept();
  Starts_.OpenRecent(kind, fileName);
}

void TStartTaskDlg::RemoveRecentFile(int kind, const QString& fileName) {
  TMruList list;
  list.SetKey(RecentKey(kind));
  // Removed from the registry list first, then from Recent_, and then the menu is rebuilt.
  list.Remove(fileName.toStdString());
  Recent_[size_t(kind)].removeAll(fileName);
  FillRecentMenu(kind);
}

// Writes the box's new state at once, without waiting for the dialog to close.
void TStartTaskDlg::NotShowClicked(bool checked) { WriteNotShowLaunch(checked); }
