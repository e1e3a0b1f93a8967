/*
 * Keeps the state in a function-local static, constructed by the first call.
 */
#include "engine/net/dialup_state.h"

TDialUpState& DialUpState() {
  static TDialUpState state;
  return state;
}
