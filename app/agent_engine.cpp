/*
 * Fills the engine table with the library's exports, with one adapter between them that registers
 * the report callbacks by name.
 */
#include "app/agent_engine.h"

#include <brontel/engine.h>
#include <brontel/reporting.h>
#include <brontel/task.h>

namespace {

void SetEngineReports(ReportTextFunction status, ReportTextFunction history,
                      ReportProgressFunction progress) {
  _SetVisualFunctions("STATUS", reinterpret_cast<TVisualFunction>(status));
  _SetVisualFunctions("HISTORY", reinterpret_cast<TVisualFunction>(history));
  _SetVisualFunctions("PROGRESS", reinterpret_cast<TVisualFunction>(progress));
}

}  // namespace

const AgentEngine& LinkedEngine() {
  // Built once, on the first call, and shared by reference from then on.
  static const AgentEngine engine{_InitializeBrontel, _UninitializeBrontel, SetEngineReports,
                                  _CreateTask, _DestroyTask};
  return engine;
}
