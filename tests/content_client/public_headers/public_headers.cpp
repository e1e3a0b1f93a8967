// Compiled with the public include folder alone (see the CMakeLists.txt one
// level up): a client has nothing else, so the content and settings
// interfaces must not reach into the engine's own headers.
#include <brontel/content.h>
#include <brontel/plain_text.h>
#include <brontel/setup.h>
