/*
 * Collects the radio buttons of the load-type group once, at construction, and reports each choice
 * and checkbox toggle. The chosen radio's text, passed through TMnemonics::Plain, is the load
 * type. Validate refuses a missing choice and ties the incremental checkbox to Append.
 */
#include "UDestBatchDBView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

#include "UDestBatchDBUIPackage.h"
#include "UMnemonics.h"

TDestBatchDBView::TDestBatchDBView(TDestBatchDBUIPackage& package) : FPackage(package) {
  const auto radios = FPackage.rgConvertType->findChildren<QRadioButton*>();
  FRadios.assign(radios.begin(), radios.end());
  for (QRadioButton* radio : FRadios) {
    RegisterEvent(radio, "OnClick");
    QObject::connect(radio, &QRadioButton::toggled, Context(), [this, radio](bool on) {
      // Both the radio turned on and the one turned off emit toggled, so reacting only to the one
      // turned on gives one notification per choice.
      if (on) NotifyChange(radio);
    });
  }
  RegisterEvent(FPackage.chkIncrementalIntegerKey, "OnClick");
  QObject::connect(FPackage.chkIncrementalIntegerKey, &QCheckBox::toggled, Context(),
                   [this] { NotifyChange(FPackage.chkIncrementalIntegerKey); });
}

bool TDestBatchDBView::IncrementalIntegerKey() const {
  return FPackage.chkIncrementalIntegerKey->isChecked();
}

void TDestBatchDBView::SetIncrementalIntegerKey(bool on) {
  FPackage.chkIncrementalIntegerKey->setChecked(on);
}

std::string TDestBatchDBView::LoadType() const {
  for (QRadioButton* radio : FRadios)
    if (radio->isChecked()) return TMnemonics::Plain(radio->text()).toStdString();
  return {};
}

void TDestBatchDBView::SelectLoadType(const std::string& text) {
  const QString wanted = QString::fromStdString(text);
  QRadioButton* match = nullptr;
  for (QRadioButton* radio : FRadios)
    if (TMnemonics::Plain(radio->text()).compare(wanted, Qt::CaseInsensitive) == 0) match = radio;
  if (match) {
    match->setChecked(true);
    return;
  }
  // Exclusive radio buttons cannot all be cleared one by one.
  for (QRadioButton* radio : FRadios) radio->setAutoExclusive(false);
  for (QRadioButton* radio : FRadios) radio->setChecked(false);
  // Exclusivity is turned back on so that later clicks again leave just one entry chosen.
  for (QRadioButton* radio : FRadios) radio->setAutoExclusive(true);
}

bool TDestBatchDBView::Validate() {
  if (LoadType().empty()) return Refuse(FPackage.rgConvertType, "Please select import type.");
  // This comparison is exact, unlike SelectLoadType, which ignores case.
  if (IncrementalIntegerKey() && LoadType() != "Append")
    return Refuse(FPackage.chkIncrementalIntegerKey,
                  "An incremental copy goes on from the target's rows: choose Append, or copy "
                  "every row.");
  return true;
}
