/*
 * Keeps a copy of argv in a function-local static vector that Set fills; before Set, ParamCount
 * gives 0 and ParamStr gives empty text.
 */
#include "UProcessArgs.h"

#include <vector>

namespace {
std::vector<std::string>& Args() {
  static std::vector<std::string> args;
  return args;
}
}  // namespace

void TProcessArgs::Set(int argc, const char* const* argv) { Args().assign(argv, argv + argc); }

int TProcessArgs::ParamCount() { return Args().empty() ? 0 : int(Args().size()) - 1; }

std::string TProcessArgs::ParamStr(int i) {
  if (i < 0 || size_t(i) >= Args().size()) return std::string();
  return Args()[size_t(i)];
}
