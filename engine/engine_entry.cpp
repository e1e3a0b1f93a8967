// _InitializeBrontel and _UninitializeBrontel: the bracket around a thread's
// task work.
#include <brontel/engine.h>

#include "engine/engine_context.h"
#include "engine/net/protocol.h"
#include "engine/net/socket.h"
#include "engine/store/files/reporting.h"
#include "platform/ole_init.h"

BRONTEL_C int32_t _InitializeBrontel(TSetup* setup, TPersistentState* state) {
  EnterEngineBracket();
  SetHeldStores(setup, state);
  const int32_t ole_status = platform::OleStart();
  SetOleStartStatus(ole_status);
  TProtocol::myHistoryFunction = &ProtocolHistory;
  if (ole_status < 0) return 0;
  return StartWinsock();
}

BRONTEL_C int32_t _UninitializeBrontel() {
  if (CallerHoldsEngineBracket()) {
    SetHeldStores(nullptr, nullptr);
    StopWinsock();
    TProtocol::myHistoryFunction = nullptr;
  }
  // The thread's own start is undone even when another thread took the
  // bracket over meanwhile.
  if (OleStartStatus() >= 0) platform::OleStop();
  SetOleStartStatus(kNoOleStartToUndo);
  LeaveEngineBracket();
  return 1;
}
