// The exported phone-book search: one heap block holding the entry count, a
// cursor and the provider's entry-name records.
#include <brontel/dialup.h>

#include <stdlib.h>

#include <cstdint>

#include "engine/net/dialup_state.h"

// The head of the block; `count` entry-name records follow it directly.
struct TRasEntryList {
  uint32_t count;
  uint32_t cursor;  // index of the entry last returned
};

namespace {

// The room added each time the provider asks for more: 16 records.
constexpr uint32_t kRoomStep = 16 * sizeof(platform::PhoneBookEntryName);

platform::PhoneBookEntryName* Records(TRasEntryList* list) {
  return reinterpret_cast<platform::PhoneBookEntryName*>(reinterpret_cast<char*>(list) + sizeof(TRasEntryList));
}

const char* EntryAt(TRasEntryList* list, uint32_t index) {
  platform::PhoneBookEntryName& record = Records(list)[index];
  record.entry_name[sizeof(record.entry_name) - 1] = '\0';  // a provider's overlong name ends here
  return record.entry_name;
}

}  // namespace

TRasEntryList* _StartRasSearch() {
  const platform::RasEnumEntriesFn enumerate = DialUpState().provider.functions().enum_entries;
  if (enumerate == nullptr) return nullptr;
  uint32_t room = 0;
  for (;;) {
    room += kRoomStep;
    auto* list = static_cast<TRasEntryList*>(calloc(1, sizeof(TRasEntryList) + room));
    if (list == nullptr) return nullptr;
    Records(list)[0].size = sizeof(platform::PhoneBookEntryName);
    uint32_t size = room;
    uint32_t count = 0;
    const uint32_t answer = enumerate(nullptr, Records(list), &size, &count);
    // A provider that asks for no more than it was given, or for more than
    // the room can grow to, would make this loop for ever; that counts as a
    // failure.
    if (answer == platform::kErrorBufferTooSmall && size > room && size <= UINT32_MAX - kRoomStep) {
      free(list);
      room = size;
      continue;
    }
    if (answer == platform::kDialUpSuccess && count > 0 && count <= room / sizeof(platform::PhoneBookEntryName)) {
      list->count = count;
      return list;
    }
    free(list);
    return nullptr;
  }
}

const char* _FindFirstRasEntry(TRasEntryList* list) {
  if (list == nullptr) return nullptr;
  list->cursor = 0;
  return EntryAt(list, 0);
}

const char* _FindNextRasEntry(TRasEntryList* list) {
  if (list == nullptr) return nullptr;
  if (list->cursor < list->count) ++list->cursor;
  if (list->cursor >= list->count) return nullptr;
  return EntryAt(list, list->cursor);
}

void _EndRasSearch(TRasEntryList* list) { free(list); }
