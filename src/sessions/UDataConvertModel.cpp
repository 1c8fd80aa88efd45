/*
 * Builds the debug text from the fixed prefix and ClassName.
 */
#include "UDataConvertModel.h"

std::string TDataConvertModel::GetDebugInfo() const {
  return "DataConvertModel class " + ClassName();
}
