// TMIMEEnabledPOP3: TPOP3 reading its messages through TMIMEReader.
#include "engine/net/mime_pop3.h"

int32_t TMIMEEnabledPOP3::OpenResource(const char* number, int32_t mode) {
  // Clearing after the open would wipe the boundary its headers have just added.
  TMIMEReader::ClearInfo();
  return TPOP3::OpenResource(number, mode);
}

int32_t TMIMEEnabledPOP3::OpenCurrent(int32_t mode) {
  TMIMEReader::ClearInfo();
  return TPOP3::OpenCurrent(mode);
}

int32_t TMIMEEnabledPOP3::Read(char* buffer, int32_t size) { return TMIMEReader::Read(buffer, size); }

int32_t TMIMEEnabledPOP3::ProcessObjectInfo(const char* name, const char* value) {
  // The reader returns 0 for headers it does not handle.
  if (TMIMEReader::ProcessObjectInfo(name, value)) return 1;
  return TPOP3::ProcessObjectInfo(name, value);
}

// The call names TPOP3 because a plain Read would re-enter the decoder that is asking for these
// bytes.
int32_t TMIMEEnabledPOP3::ReadSourcePiece(char* buffer, int32_t size) { return TPOP3::Read(buffer, size); }
