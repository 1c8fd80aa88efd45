// Registers the option classes that the session object factory creates by
// name ("UTableSourceOptions.TTableSourceOptions" ...). Called once at
// program start; calling it again changes nothing.
#pragma once

void RegisterSessionsClasses();
