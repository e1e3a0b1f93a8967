// The task factory behind _CreateTask, over any table of registrations (the
// engine's own, or a test's).
#pragma once

#include <span>

#include "engine/task_registry.h"

// Makes the task of the first registration whose name equals name ignoring
// case, with the given stores. Then, when a state store is given, writes
// "Last task created" = name as given, whatever the outcome. Returns the new
// task (the caller's, for _DestroyTask), or null for an unknown name or
// null name, a registration without a maker, or when memory runs out.
TTask* CreateTaskByName(std::span<const TaskRegistration> tasks, const char* name, TSetup* setup,
                        TPersistentState* state);
