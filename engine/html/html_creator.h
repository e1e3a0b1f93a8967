// The builder of one element record: the store asks it for the payload size,
// makes room, then lets it write the element in place.
#pragma once

class THTMLCreator {
 public:
  // Bytes the element needs in its record: the class code and the text.
  virtual int Size() const = 0;
  // Writes the element into `place`, which has exactly Size() bytes.
  virtual void Construct(unsigned char* place) const = 0;

 protected:
  ~THTMLCreator() = default;
};
