// The agent tasks the factory can make, by name.
//
// Each task module defines its maker (declared below) in its own source file
// and registers it by putting the maker into its line of the table in
// task_registry.cpp: one line changes. A name whose maker is still null is
// one the factory cannot make.
#pragma once

#include <cstdint>
#include <span>

class TTask;
class TSetup;
class TPersistentState;

// Makes one task over the stores (not owned by the task; null when the
// engine holds none). May throw std::bad_alloc; the factory then answers
// null.
using TaskMaker = TTask* (*)(TSetup* setup, TPersistentState* state);

struct TaskRegistration {
  const char* name;
  TaskMaker make;  // null until the task is built
};

TTask* MakeMailTask(TSetup* setup, TPersistentState* state);      // "MAIL RETRIEVAL"
TTask* MakeDispatchTask(TSetup* setup, TPersistentState* state);  // "MAIL DISPATCH"
TTask* MakeHTMLTask(TSetup* setup, TPersistentState* state);      // "HTML"
TTask* MakeLinkTask(TSetup* setup, TPersistentState* state);      // "FILE MANAGEMENT"
TTask* MakeFileTask(TSetup* setup, TPersistentState* state);      // "FILE DELIVERY"

// The five tasks, in the order their names are compared.
std::span<const TaskRegistration> RegisteredTasks();
