/*
 * Finds a task's maker by name and runs it over the given stores; the exported C functions do this
 * with the engine's own table and held stores, and delete the result.
 */
#include "engine/task_factory.h"

#include <brontel/engine.h>
#include <brontel/setup.h>

#include <new>

#include "engine/engine_context.h"
#include "platform/text_case.h"

TTask* CreateTaskByName(std::span<const TaskRegistration> tasks, const char* name, TSetup* setup,
                        TPersistentState* state) {
  if (name == nullptr) return nullptr;
  TTask* task = nullptr;
  for (const TaskRegistration& registration : tasks) {
    if (!platform::EqualsNoCase(registration.name, name)) continue;
    if (registration.make != nullptr) {
      try {
        task = registration.make(setup, state);
      } catch (const std::bad_alloc&) {
        task = nullptr;
      }
    }
    // The first match ends the search, even when it has no maker or memory ran out.
    break;
  }
  if (state != nullptr) state->String("Last task created", name);
  return task;
}

BRONTEL_C TTask* _CreateTask(const char* name) {
  return CreateTaskByName(RegisteredTasks(), name, HeldSetup(), HeldState());
}

BRONTEL_C void _DestroyTask(TTask* task) { delete task; }
