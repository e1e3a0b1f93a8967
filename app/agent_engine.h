// The engine calls an agent run makes, gathered in one table so tests and
// benchmarks can run the agent thread over tasks of their own. The program
// uses LinkedEngine(), the engine library's exports.
#pragma once

#include <cstdint>

class TSetup;
class TPersistentState;
class TTask;

using ReportTextFunction = void (*)(const char* text);
using ReportProgressFunction = void (*)(int32_t done, int32_t total);

struct AgentEngine {
  int32_t (*initialize)(TSetup* setup, TPersistentState* state);
  int32_t (*uninitialize)();
  // Registers the three report callbacks as "STATUS", "HISTORY" and
  // "PROGRESS"; nulls clear them.
  void (*set_reports)(ReportTextFunction status, ReportTextFunction history,
                      ReportProgressFunction progress);
  // A task by name, or null; given back through destroy_task.
  TTask* (*create_task)(const char* name);
  void (*destroy_task)(TTask* task);
};

// The engine library's own functions.
const AgentEngine& LinkedEngine();
