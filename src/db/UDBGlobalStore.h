// The process-wide database factories of the two roles. The application
// object fills them once at start-up, after creating the factories, and
// clears them before freeing them; nothing here owns anything.
#pragma once

class TDBObjectFactory;
class TDBConvertObjectFactory;

// Absent when the application has no source kind.
extern TDBObjectFactory* SourceDBObjectFactory;
// The same object as SourceDBObjectFactory when source and target share
// one database; the copier uses two.
extern TDBObjectFactory* TargetDBObjectFactory;
extern TDBConvertObjectFactory* SourceDBConvertObjectFactory;
extern TDBConvertObjectFactory* TargetDBConvertObjectFactory;
