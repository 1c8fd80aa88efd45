/*
 * Registers five option classes with TRttiUtil, one RegisterType call per class: table source,
 * query source, schema choice, schema contain and table destination.
 */
#include "USessionsRegistration.h"

#include "UQuerySourceOptions.h"
#include "URttiUtil.h"
#include "USchemaChoiceOptions.h"
#include "USchemaContainOptions.h"
#include "UTableDestOptions.h"
#include "UTableSourceOptions.h"

void RegisterSessionsClasses() {
  TRttiUtil::RegisterType<TTableSourceOptions>();
  TRttiUtil::RegisterType<TQuerySourceOptions>();
  TRttiUtil::RegisterType<TSchemaChoiceOptions>();
  TRttiUtil::RegisterType<TSchemaContainOptions>();
  TRttiUtil::RegisterType<TTableDestOptions>();
}
