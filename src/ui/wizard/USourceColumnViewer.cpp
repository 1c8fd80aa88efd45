/*
 * Builds a one-column select for a table or query source, quoting the column with the helper for
 * the source database's type, and opens it in the data viewer bound to the source object factory.
 */
#include "USourceColumnViewer.h"

#include "UDBGlobalStore.h"
#include "UDBHelper.h"
#include "UDBObjectFactory.h"
#include "UQuerySourceOptions.h"
#include "UTableSourceOptions.h"
#include "UViewDataForm.h"

std::string TSourceColumnViewer::SelectText(const TSourceOptions& source,
                                            const std::string& column) {
  // An empty column or a missing source factory gives an empty statement, which Show treats as
  // nothing to do.
  if (column.empty() || !SourceDBObjectFactory) return std::string();
  const std::unique_ptr<TDBHelper> helper =
      TDBObjectFactory::CreateDBHelper(SourceDBObjectFactory->GetDBType());
  const std::string name = helper->QuoteName(column);
  if (const auto* table = dynamic_cast<const TTableSourceOptions*>(&source))
    return "select " + name + " from " +
           helper->GetQualifiedName(table->GetSchemaName(), table->GetTableName());
  if (const auto* query = dynamic_cast<const TQuerySourceOptions*>(&source))
    return "select " + name + " from (" + query->GetRunSql() + ") q";
  return std::string();
}

void TSourceColumnViewer::Show(QWidget* parent, const TSourceOptions& source,
                               const std::string& column) {
  const std::string sql = SelectText(source, column);
  if (sql.empty()) return;
  TViewDataForm form(parent);
  form.setWindowTitle("View Data");
  // SourceDBObjectFactory is not null here, because SelectText returns an empty statement without
  // it.
  form.BindFactory(*SourceDBObjectFactory);
  form.ShowData(sql);
}
