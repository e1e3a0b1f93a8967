// Scope guards for a thread's task work: the engine's bracket and the
// registration of its report callbacks end with the scope, on every way out
// of it, so that no thread leaves the bracket open or its callbacks behind.
#pragma once

#include "app/agent_engine.h"

class TSetup;
class TPersistentState;

// initialize on construction, uninitialize on destruction, on the same
// thread. The engine table must outlive the guard.
class EngineBracket {
 public:
  EngineBracket(const AgentEngine& engine, TSetup* setup, TPersistentState* state) : engine_(engine) {
    engine_.initialize(setup, state);
  }
  ~EngineBracket() { engine_.uninitialize(); }
  EngineBracket(const EngineBracket&) = delete;
  EngineBracket& operator=(const EngineBracket&) = delete;

 private:
  const AgentEngine& engine_;
};

// The three report callbacks registered on construction and cleared on
// destruction. Made inside an EngineBracket, so that they are cleared first.
class EngineReports {
 public:
  EngineReports(const AgentEngine& engine, ReportTextFunction status, ReportTextFunction history,
                ReportProgressFunction progress)
      : engine_(engine) {
    engine_.set_reports(status, history, progress);
  }
  ~EngineReports() { engine_.set_reports(nullptr, nullptr, nullptr); }
  EngineReports(const EngineReports&) = delete;
  EngineReports& operator=(const EngineReports&) = delete;

 private:
  const AgentEngine& engine_;
};
