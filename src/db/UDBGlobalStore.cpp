#include "UDBGlobalStore.h"

TDBObjectFactory* SourceDBObjectFactory = nullptr;
TDBObjectFactory* TargetDBObjectFactory = nullptr;
TDBConvertObjectFactory* SourceDBConvertObjectFactory = nullptr;
TDBConvertObjectFactory* TargetDBConvertObjectFactory = nullptr;
