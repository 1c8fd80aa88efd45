/*
 * A dialog that edits one cron schedule through five kinds of schedule, each chosen by a radio
 * button, and checks it as the user edits. Each control change calls Refresh. Refresh turns the
 * controls into a TCronSchedule form and builds the crontab text from it. It then shows a
 * description and the next five runs, or an error when the text fails or never fires. Save works
 * only while the last Refresh found the schedule valid. SetSchedule goes the other way: it loads a
 * schedule's recognized form into the controls with their signals blocked, then refreshes once.
 * Ask wraps the whole round trip.
 */
#include "UScheduleEditDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <vector>

#include "UException.h"

namespace {
using TKind = TCronSchedule::TKind;

// Monday first, as people read a week; the values are cron's (0 = Sunday).
const int kWeekOrder[7] = {1, 2, 3, 4, 5, 6, 0};
}  // namespace

TScheduleEditDlg::TScheduleEditDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("ScheduleEditDlg");
  setWindowTitle("Schedule Task");
  // The clock is a replaceable function, and the next runs are computed from whatever Now returns.
  Now = [] { return std::time(nullptr); };

  lblTask = new QLabel(this);
  lblTask->setObjectName("lblTask");
  lblTask->setWordWrap(false);
  lblTask->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* runBox = new QGroupBox("Run the batch file", this);
  runBox->setObjectName("gbRun");
  auto* grid = new QGridLayout(runBox);
  grpKind = new QButtonGroup(this);
  // FormFromControls and SetSchedule use the button ids 0 to 4 as TKind values, so this order must
  // follow TKind's.
  const char* kindNames[5] = {"rbDaily", "rbWeekly", "rbMonthly", "rbEveryMinutes", "rbCustom"};
  const char* kindCaptions[5] = {"Every &day", "On &these days:", "Every &month on day",
                                 "E&very", "Crontab e&xpression:"};
  for (int k = 0; k < 5; ++k) {
    rbKinds[size_t(k)] = new QRadioButton(kindCaptions[k], runBox);
    rbKinds[size_t(k)]->setObjectName(kindNames[k]);
    grpKind->addButton(rbKinds[size_t(k)], k);
  }

  auto* days = new QHBoxLayout;
  for (int i = 0; i < 7; ++i) {
    // i runs in display order, Monday first, while day is the cron number. chkDays is therefore
    // indexed by cron day (0 = Sunday), whatever the layout.
    const int day = kWeekOrder[i];
    const QString name = QString::fromStdString(TCronSchedule::DayName(day));
    auto* box = new QCheckBox(name.left(3), runBox);
    box->setObjectName("chk" + name);
    box->setToolTip(name);
    chkDays[size_t(day)] = box;
    days->addWidget(box);
  }
  days->addStretch(1);
  speDayOfMonth = new QSpinBox(runBox);
  speDayOfMonth->setObjectName("speDayOfMonth");
  speDayOfMonth->setRange(1, 31);
  speDayOfMonth->setToolTip("Months without this day are skipped.");
  tmeTime = new QTimeEdit(runBox);
  tmeTime->setObjectName("tmeTime");
  tmeTime->setDisplayFormat("HH:mm");
  auto* atRow = new QHBoxLayout;
  auto* lblAt = new QLabel("&at", runBox);
  lblAt->setObjectName("lblAt");
  // The buddy sends the focus to the time edit on Alt+A.
  lblAt->setBuddy(tmeTime);
  atRow->addWidget(lblAt);
  atRow->addWidget(tmeTime);
  atRow->addStretch(1);
  speInterval = new QSpinBox(runBox);
  speInterval->setObjectName("speInterval");
  speInterval->setRange(1, 59);
  speInterval->setSuffix(" minutes");
  edtCronExpression = new QLineEdit(runBox);
  edtCronExpression->setObjectName("edtCronExpression");
  edtCronExpression->setPlaceholderText("minute hour day-of-month month day-of-week");

  grid->addWidget(rbKinds[0], 0, 0);
  grid->addWidget(rbKinds[1], 1, 0);
  grid->addLayout(days, 1, 1);
  grid->addWidget(rbKinds[2], 2, 0);
  grid->addWidget(speDayOfMonth, 2, 1, Qt::AlignLeft);
  // The time row sits below the monthly row and serves the daily, weekly and monthly kinds alike;
  // Refresh enables it for those three.
  grid->addLayout(atRow, 3, 1);
  grid->addWidget(rbKinds[3], 4, 0);
  grid->addWidget(speInterval, 4, 1, Qt::AlignLeft);
  grid->addWidget(rbKinds[4], 5, 0);
  grid->addWidget(edtCronExpression, 5, 1);
  grid->setColumnStretch(1, 1);

  auto* checkBox = new QGroupBox("When it runs", this);
  checkBox->setObjectName("gbCheck");
  lblExpression = new QLabel(checkBox);
  lblExpression->setObjectName("lblExpression");
  lblExpression->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblDescription = new QLabel(checkBox);
  lblDescription->setObjectName("lblDescription");
  lblDescription->setWordWrap(true);
  QFont bold = lblDescription->font();
  bold.setBold(true);
  lblDescription->setFont(bold);
  lstNextRuns = new QListWidget(checkBox);
  lstNextRuns->setObjectName("lstNextRuns");
  lstNextRuns->setSelectionMode(QAbstractItemView::NoSelection);
  lstNextRuns->setFocusPolicy(Qt::NoFocus);
  // Room for the five runs listed, measured on rows like theirs.
  for (int i = 0; i < 5; ++i) lstNextRuns->addItem("Wednesday, 30 September 2026 at 23:59");
  // The height is five rows, plus the top and bottom frame and 4 pixels; the sample rows are
  // removed right after measuring.
  lstNextRuns->setFixedHeight(lstNextRuns->sizeHintForRow(0) * 5 + 2 * lstNextRuns->frameWidth() +
                              4);
  lstNextRuns->clear();
  auto* checkLayout = new QVBoxLayout(checkBox);
  checkLayout->addWidget(lblDescription);
  checkLayout->addWidget(lblExpression);
  auto* lblNext = new QLabel("Next runs:", checkBox);
  lblNext->setObjectName("lblNextRuns");
  checkLayout->addWidget(lblNext);
  checkLayout->addWidget(lstNextRuns);

  chkEnabled = new QCheckBox("&Enabled", this);
  chkEnabled->setObjectName("chkEnabled");
  chkEnabled->setChecked(true);
  chkEnabled->setToolTip(
      "A disabled task stays in the crontab as a comment; cron does not run it.");

  auto* buttons = new QDialogButtonBox(this);
  btnSave = buttons->addButton("&Save", QDialogButtonBox::AcceptRole);
  btnSave->setObjectName("btnSave");
  btnSave->setDefault(true);
  QPushButton* btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
  btnCancel->setObjectName("btnCancel");
  // Accepting is refused while the schedule is invalid, whatever emitted accepted.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (Valid_) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblTask);
  layout->addWidget(runBox);
  layout->addWidget(checkBox);
  layout->addWidget(chkEnabled);
  layout->addWidget(buttons);
  // Never smaller than its contents: the list of next runs is not cut off.
  layout->setSizeConstraint(QLayout::SetMinimumSize);

  // idClicked comes only from user clicks, not from the setChecked in SetSchedule.
  connect(grpKind, &QButtonGroup::idClicked, this, [this](int id) {
    // The expression edit starts from the schedule shown so far.
    if (id == int(TKind::Custom) && edtCronExpression->text().trimmed().isEmpty() &&
        !Text_.empty())
      edtCronExpression->setText(QString::fromStdString(Text_));
    Refresh();
  });
  connect(tmeTime, &QTimeEdit::timeChanged, this, &TScheduleEditDlg::Refresh);
  // Each day box refreshes on toggle, which setChecked also emits unless blocked.
  for (QCheckBox* box : chkDays) connect(box, &QCheckBox::toggled, this, &TScheduleEditDlg::Refresh);
  connect(speDayOfMonth, &QSpinBox::valueChanged, this, &TScheduleEditDlg::Refresh);
  connect(speInterval, &QSpinBox::valueChanged, this, &TScheduleEditDlg::Refresh);
  connect(edtCronExpression, &QLineEdit::textChanged, this, &TScheduleEditDlg::Refresh);

  // A cron line for every day at 02:00 fills the controls and runs the first Refresh before the
  // dialog is shown.
  SetSchedule("0 2 * * *");
  // The width is set to 560 and the height to what the layout asks for.
  resize(560, sizeHint().height());
}

// Long paths are shortened in the middle, so that the window keeps its
// width; the whole names are in the tooltip.
void TScheduleEditDlg::SetTask(const QString& batchFile, const QString& sessionFile) {
  const QFontMetrics metrics = lblTask->fontMetrics();
  // About 64 average characters. A longer path keeps its start and end, with an ellipsis in the
  // middle.
  const int room = metrics.averageCharWidth() * 64;
  auto shown = [&](const QString& path) { return metrics.elidedText(path, Qt::ElideMiddle, room); };
  QString text = "Runs the batch file " + shown(batchFile);
  QString tip = batchFile;
  if (!sessionFile.isEmpty()) {
    text += "\nof the session " + shown(sessionFile);
    tip += "\n" + sessionFile;
  }
  lblTask->setText(text);
  lblTask->setToolTip(tip);
}

void TScheduleEditDlg::SetTaskEnabled(bool enabled) { chkEnabled->setChecked(enabled); }

bool TScheduleEditDlg::TaskEnabled() const { return chkEnabled->isChecked(); }

void TScheduleEditDlg::SetSchedule(const std::string& schedule) {
  const TCronSchedule::TForm form = TCronSchedule::Recognize(schedule);
  {
    // Signals are blocked so that no setter runs Refresh on half-loaded controls. The blockers are
    // released at the block's end, before the single Refresh.
    std::vector<QObject*> controls = {tmeTime, speDayOfMonth, speInterval, edtCronExpression};
    for (QCheckBox* box : chkDays) controls.push_back(box);
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QObject* c : controls) blockers.push_back(std::make_unique<QSignalBlocker>(c));
    // The radio buttons are not blocked: setChecked emits no idClicked, so no Refresh runs here.
    rbKinds[size_t(form.Kind)]->setChecked(true);
    tmeTime->setTime(QTime(form.Hour, form.Minute));
    // Every day is cleared first, so a schedule without weekdays leaves no box checked.
    for (int d = 0; d < 7; ++d) chkDays[size_t(d)]->setChecked(false);
    // d % 7 keeps the index within the seven boxes, so a day 7 lands on box 0, Sunday.
    for (int d : form.Weekdays) chkDays[size_t(d % 7)]->setChecked(true);
    speDayOfMonth->setValue(form.DayOfMonth);
    speInterval->setValue(form.IntervalMinutes);
    // For any kind other than Custom the expression edit is left empty; the click handler fills it
    // from Text_ when Custom is chosen later.
    edtCronExpression->setText(form.Kind == TKind::Custom ? QString::fromStdString(form.Text)
                                                          : QString());
  }
  Refresh();
}

TCronSchedule::TForm TScheduleEditDlg::FormFromControls() const {
  TCronSchedule::TForm form;
  // With no radio button checked, checkedId is -1 and the kind falls back to 0.
  form.Kind = TKind(std::max(0, grpKind->checkedId()));
  form.Hour = tmeTime->time().hour();
  form.Minute = tmeTime->time().minute();
  for (int d = 0; d < 7; ++d)
    if (chkDays[size_t(d)]->isChecked()) form.Weekdays.push_back(d);
  form.DayOfMonth = speDayOfMonth->value();
  form.IntervalMinutes = speInterval->value();
  // Every field is filled, whatever the kind.
  form.Text = edtCronExpression->text().toStdString();
  return form;
}

void TScheduleEditDlg::Refresh() {
  const TCronSchedule::TForm form = FormFromControls();
  const bool atTime = form.Kind == TKind::Daily || form.Kind == TKind::Weekly ||
                      form.Kind == TKind::Monthly;
  tmeTime->setEnabled(atTime);
  for (QCheckBox* box : chkDays) box->setEnabled(form.Kind == TKind::Weekly);
  speDayOfMonth->setEnabled(form.Kind == TKind::Monthly);
  speInterval->setEnabled(form.Kind == TKind::EveryMinutes);
  edtCronExpression->setEnabled(form.Kind == TKind::Custom);

  lstNextRuns->clear();
  // Reset before building, so an exception leaves the schedule invalid and the expression line
  // empty.
  Valid_ = false;
  Text_.clear();
  std::string error;
  try {
    Text_ = TCronSchedule::Build(form);
    const TCronSchedule schedule(Text_);
    lblDescription->setText(QString::fromStdString(schedule.Describe()));
    // The next five run times after Now, each turned into one line of the list.
    for (std::time_t t : schedule.NextRuns(Now(), 5))
      lstNextRuns->addItem(QString::fromStdString(TCronSchedule::DescribeTime(t)));
    // A startup schedule adds that line. Otherwise, having no run time at all means the schedule
    // would never fire, and it is refused.
    if (schedule.AtStartup())
      lstNextRuns->addItem("When the computer starts");
    else if (lstNextRuns->count() == 0)
      error = "No date matches this schedule, so it would never run. Choose another day.";
    Valid_ = error.empty();
  } catch (const Exception& e) {
    // The thrown Exception leaves Valid_ false, and its message takes the description's place.
    error = e.Message();
  }
  if (!error.empty()) lblDescription->setText(QString::fromStdString(error));
  // The description label turns red when the schedule is invalid; an empty style sheet gives back
  // the default colour.
  lblDescription->setStyleSheet(Valid_ ? QString() : QString("color: #b00020;"));
  lblExpression->setText(Text_.empty() ? QString()
                                       : "Crontab schedule: " + QString::fromStdString(Text_));
  btnSave->setEnabled(Valid_);
}

QStringList TScheduleEditDlg::NextRunTexts() const {
  QStringList texts;
  // The texts shown in the list, the startup line included.
  for (int i = 0; i < lstNextRuns->count(); ++i) texts << lstNextRuns->item(i)->text();
  return texts;
}

std::string TScheduleEditDlg::Ask(QWidget* parent, const QString& batchFile,
                                  const QString& sessionFile, const std::string& schedule,
                                  bool* enabled) {
  TScheduleEditDlg dialog(parent);
  dialog.SetTask(batchFile, sessionFile);
  // An empty schedule keeps the daily default from the constructor.
  if (!schedule.empty()) dialog.SetSchedule(schedule);
  if (enabled) dialog.SetTaskEnabled(*enabled);
  // Cancelling returns an empty string and leaves *enabled unchanged.
  if (dialog.exec() != QDialog::Accepted) return std::string();
  if (enabled) *enabled = dialog.TaskEnabled();
  return dialog.Schedule();
}
