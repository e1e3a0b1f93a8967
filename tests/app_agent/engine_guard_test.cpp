// The scope guards of a thread's task work: whichever way the work ends, the
// report callbacks are cleared and then the engine's bracket is closed.
#include "app/engine_bracket.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/app_support/scripted_engine.h"

namespace {

using apptest::ScriptedEngine;

void ReportNothing(const char*) {}
void CountNothing(int32_t, int32_t) {}

TEST(EngineGuards, CloseTheBracketAfterClearingTheReportsOnEveryWayOut) {
  for (const bool throws : {false, true}) {
    ScriptedEngine::Get().Reset();
    const AgentEngine engine = ScriptedEngine::Get().Calls();
    try {
      const EngineBracket bracket(engine, nullptr, nullptr);
      const EngineReports reports(engine, ReportNothing, ReportNothing, CountNothing);
      if (throws) throw std::runtime_error("the work failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ScriptedEngine::Get().Log(),
              (std::vector<std::string>{"initialize", "reports on", "reports off", "uninitialize"}))
        << (throws ? "left by an exception" : "left at its end");
  }
  ScriptedEngine::Get().Reset();
}

}  // namespace
