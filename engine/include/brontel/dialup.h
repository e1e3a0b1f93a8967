// Dial-up networking: dial and hang up a phone-book entry of the platform's
// dial-up provider, watch for active connections, and list the phone book.
//
// The provider is loaded at run time (_LoadRasDLL); the library never links
// against it. Without one, every function reports failure (0 or null) and
// nothing else in the system is affected. All functions are meant for one
// thread, the program's window thread.
#pragma once

#include <brontel/export.h>

// Receives a short progress text while a dial goes on ("Dialing...",
// "Connected"); called on a thread of the provider's choosing, from the
// start of _DialUpRas until _HangUpRas. The text lives only during the call.
typedef void (*TDialUpStatusCallback)(const char* text);

// The phone-book entries found by _StartRasSearch, with a cursor. Owned by
// the caller until _EndRasSearch.
struct TRasEntryList;

// 1 when the provider is (or already was) loaded, else 0.
BRONTEL_C int _LoadRasDLL();
// Closes the provider. A dialled connection stays as it is. Returns 0.
BRONTEL_C int _UnloadRasDLL();
// 1 when at least one dial-up connection is active (dialled by anyone), else 0.
BRONTEL_C int _HasRasConnection();
// Dials the phone-book entry with the account and password and waits until
// the connection is up (1) or has failed (0). The wait is bounded: a dial
// that neither connects nor fails in time is hung up, logged and reported as
// 0. Texts longer than 256 characters are refused (0, nothing dialled). The
// password is handed only to the provider and wiped from memory afterwards.
// The callback may be null; it is kept until _HangUpRas.
BRONTEL_C int _DialUpRas(TDialUpStatusCallback status, const char* entry, const char* account,
                         const char* password);
// Hangs up the connection that _DialUpRas made, if one is held, waiting a
// bounded time until it is gone, and forgets the status callback. 1 when the
// provider is loaded (0 when it lacks what hanging up needs), else 0.
BRONTEL_C int _HangUpRas();

// The default phone book's entries, or null when the provider is missing or
// the phone book is empty or unreadable.
BRONTEL_C TRasEntryList* _StartRasSearch();
// The first entry's name (null for a null list). The names point into the
// list and live until _EndRasSearch.
BRONTEL_C const char* _FindFirstRasEntry(TRasEntryList* list);
// The entry after the one last returned, or null after the last.
BRONTEL_C const char* _FindNextRasEntry(TRasEntryList* list);
// Frees the list (null is ignored).
BRONTEL_C void _EndRasSearch(TRasEntryList* list);
