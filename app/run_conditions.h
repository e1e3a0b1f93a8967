// When the scheduler starts an agent run by itself, and when the Run command
// is available: pure functions of what the status window reads each tick.
#pragma once

#include <cstdint>

struct RunConditionInputs {
  int32_t interval_minutes = 0;      // "Agent Run Time Interval"; 0 (or less) means 30
  double now = 0;                    // the present, as a store date-time (days)
  double last_run = 0;               // state "Last Agent Run Time" (days)
  uint32_t uptime_ms = 0;            // the system tick count, wrapping like a 32-bit counter
  bool suspended = false;            // the menu's Suspend is checked
  bool dial_up_on_demand = false;    // "Dial Up On Demand"
  bool dial_up_connected = false;    // a dial-up connection exists
  bool idle_time_only = false;       // "Run During Idle Time Only"
  int32_t receive_rate = 0;          // bytes per millisecond received lately
  bool mailbox_configured = false;   // POP3 server, account and password all set
  bool content_busy = false;         // a page preview holds the content files
};

// The interval in minutes actually used: 30 for 0 and for a hand-edited
// negative value.
int32_t EffectiveIntervalMinutes(int32_t interval_minutes);

// The conditions that hold for any run, by timer or by Run: not suspended,
// a dial-up connection exists unless runs may dial on demand, idle when runs
// must wait for idle time, a mailbox is configured, and no page preview
// holds the content files.
bool RunAvailable(const RunConditionInputs& inputs);

// An automatic run is due: more than the interval plus 30 seconds since the
// last run (a last run more than a second in the future, after the clock
// was set back, counts as elapsed), the system up for more than 300000 ms, and RunAvailable.
bool AutomaticRunDue(const RunConditionInputs& inputs);

// Bytes per millisecond between two readings of the received-bytes counter:
// both differences taken modulo 2^32, divided as signed 32-bit numbers (the
// one quotient that does not fit, INT32_MIN / -1, wraps to INT32_MIN); 0
// when no time passed.
int32_t ReceiveRate(uint32_t count, uint32_t last_count, uint32_t tick, uint32_t last_tick);
