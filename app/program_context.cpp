/*
 * Builds the shared context on the first call and returns it by reference.
 */
#include "app/program_context.h"

ProgramContext& Program() {
  static ProgramContext context;
  return context;
}
