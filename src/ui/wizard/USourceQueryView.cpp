/*
 * Query editor view over the package's edtSql and optional btnGetFields. The button reports a
 * change as its OnClick event.
 */
#include "USourceQueryView.h"

TSourceQueryView::TSourceQueryView(TQuerySourceUIPackage& package) : FPackage(package) {
  // Without the button, no event is registered, and typing never reports a change.
  if (FPackage.btnGetFields) {
    RegisterEvent(FPackage.btnGetFields, "OnClick");
    QObject::connect(FPackage.btnGetFields, &QPushButton::clicked, Context(),
                     [this] { NotifyChange(FPackage.btnGetFields); });
  }
}

bool TSourceQueryView::Validate() {
  // A query of only whitespace is refused, just like an empty one.
  if (!FPackage.edtSql->text().trimmed().isEmpty()) return true;
  return Refuse(FPackage.edtSql, "Please input query.");
}

// The text is returned untrimmed, exactly as typed.
std::string TSourceQueryView::Sql() const { return FPackage.edtSql->text().toStdString(); }

void TSourceQueryView::SetSql(const std::string& sql) {
  FPackage.edtSql->setText(QString::fromStdString(sql));
}
