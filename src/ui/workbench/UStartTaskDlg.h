// The start-task dialog: the four copy wizards, the four kinds of saved
// session with their recent files (newest first; a file that is gone is
// shown as such and can be taken off the list), and "Do not show on
// start".
#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QToolButton;

class TStartTaskDlg : public QDialog {
  Q_OBJECT
 public:
  // The session kinds in the dialog's order.
  static constexpr int kKindCount = 4;
  // "TableToTable", "QueryToTable", "TableSetToTableSet", "TableSetToTable".
  static const std::array<const char*, kKindCount> kConvertTypes;
  // The registry lists of recent session files, below the system's branch.
  static const std::array<const char*, kKindCount> kRecentKeys;

  // What the dialog starts. A missing action leaves its link disabled;
  // OpenRecent receives the kind's index and the chosen file.
  struct TStarts {
    std::array<QAction*, kKindCount> Wizards{};
    std::array<QAction*, kKindCount> OpenSessions{};
    std::function<void(int kind, const QString& fileName)> OpenRecent;
  };

  // Reads the recent files and the "NotShowLaunch" setting.
  explicit TStartTaskDlg(const TStarts& starts, QWidget* parent = nullptr);

  // The recent session files of a kind, newest first.
  const QStringList& RecentFiles(int kind) const { return Recent_[size_t(kind)]; }
  // The recent session files of the list stored under key, newest first.
  static QStringList ReadRecentFiles(const std::string& key);
  // Takes a file off a kind's recent list (the store and the menu).
  void RemoveRecentFile(int kind, const QString& fileName);

 private:
  QWidget* MakeLink(const QString& name, const QString& caption, QAction* action);
  QToolButton* MakeRecentButton(int kind);
  void FillRecentMenu(int kind);
  void RecentChosen(int kind, const QString& fileName);
  void NotShowClicked(bool checked);

  TStarts Starts_;
  std::array<QStringList, kKindCount> Recent_;
  std::array<QToolButton*, kKindCount> RecentButtons_{};
  QCheckBox* chkNotShow;
};
