// TMIMEEnabledPOP3: the POP3 client that reads a retrieved message part by
// part (see TMIMEReader for the parts, their headers and their decoding).
//
// OpenResource / OpenCurrent forget the last message's parts, then retrieve
// the message; its headers pass through ProcessObjectInfo, so a multipart
// message has its outermost boundary open when the open returns. Read
// delivers the current part decoded. Because this class handles
// Content-Type itself, TPOP3's own copy stays null and GetContentType
// answers "": the message's type is PartContentType until the first
// OpenPart of a multipart message.
#pragma once

#include <cstdint>

#include "engine/net/mime_reader.h"
#include "engine/net/pop3.h"

class TMIMEEnabledPOP3 : public TPOP3, public TMIMEReader {
 public:
  int32_t OpenResource(const char* number, int32_t mode) override;
  int32_t OpenCurrent(int32_t mode) override;
  // The next decoded piece of the current part (TMIMEReader::Read).
  int32_t Read(char* buffer, int32_t size) override;
  // The MIME headers go to the reader, every other one to TPOP3.
  int32_t ProcessObjectInfo(const char* name, const char* value) override;
  // The reader's ClearInfo: part headers and boundaries.
  using TMIMEReader::ClearInfo;

 protected:
  // The message body as TPOP3 reads it.
  int32_t ReadSourcePiece(char* buffer, int32_t size) override;
};
