// TMail: one item of a content file (a forum message, a contributor's
// article, a resource-list link, a survey answer, a forum's announcement).
//
// An item is a storage: a sub-storage of its object's file, or a temporary
// compound file of its own that is deleted when the item is closed. It holds
// the record stream "INFO" (record size 128) with the item's named values,
// the stream "CONTENT" with the body (raw bytes, text or HTML as "Document
// Type" says), and at most one further list stream at a time (the saved
// attachments, "ATTACHMENT": file name -> content type, record size 128).
//
// Values: keys are compared without regard to case. A getter looks in the
// value cache of its type, then in "INFO" (a found value enters the cache),
// else computes the key's default, which is never cached. A text returned
// stays valid until that key is set again or the item is closed. A setter
// puts the value into the cache and writes the cached value to "INFO"
// (numbers as signed decimal text); text is stored exactly as given. Values
// longer than the record leaves room for are cut in the file (the cache
// keeps them whole until the item is closed).
//
// Callers outside the engine reach the virtual operations by position, so
// their order is part of the library's interface (slot 0 first). There is
// no virtual destructor: an item is destroyed as a TMail (the exported close
// functions do so). Keys and values are NUL-terminated 8-bit text, never
// null. An item is used by one thread at a time.
#pragma once

#include <brontel/export.h>
#include <brontel/storage.h>
#include <brontel/ttime.h>

#include <cstdint>
#include <memory>

struct TValueCaches;  // the engine's value caches, kept out of this interface

class BRONTEL_API TMail {
 public:
  // Closed.
  TMail();
  // Closes the item when it is open (a temporary item's file goes with it).
  ~TMail();
  TMail(const TMail&) = delete;
  TMail& operator=(const TMail&) = delete;

  // Slot 0: the text of key (see above). "Name" is the item's element name
  // (its decimal index, or "Announcement"); empty for a temporary item.
  virtual const char* String(const char* key);
  // Slot 1: Number(key); callers use it for flags.
  virtual int32_t Integer(const char* key);
  // Slot 2: the number of key: the leading decimal number of the stored
  // text (0 when it has none), else DefaultNumber(key).
  virtual int32_t Number(const char* key);
  // Slot 3: the stored seconds as days since 1899-12-30 (TimeToOleDate).
  virtual double DateTime(const char* key);
  // Slot 4: sets a text; the result of the write to "INFO" (1 or 0), or -1
  // when the cache refused it (nothing written).
  virtual int32_t String(const char* key, const char* value);
  // Slot 5: Number(key, value).
  virtual int32_t Integer(const char* key, int32_t value);
  // Slot 6: sets a number; results as slot 4.
  virtual int32_t Number(const char* key, int32_t value);
  // Slot 7: stores the day count as seconds (OleDateToTime); as slot 6.
  virtual int32_t DateTime(const char* key, double date);
  // Slot 8: reads up to count bytes of the body at the position; the count
  // read, -1 on failure.
  virtual int32_t Read(char* buffer, int32_t count);
  // Slot 9: one line of the body (TStream::ReadLine): its length, -1 at the
  // end of the body or for a size of 0 or less.
  virtual int32_t ReadLine(char* buffer, int32_t size);
  // Slot 10: writes count bytes of body at the position; the count, or -1.
  virtual int32_t Write(const char* buffer, int32_t count);
  // Slot 11: writes text without its terminator; as slot 10.
  virtual int32_t Write(const char* text);
  // Slot 12: moves the body's position to offset from the start; the new
  // position.
  virtual int32_t Seek(int32_t offset);
  // Slot 13: the body's length as the content stream records it.
  virtual int32_t ContentSize();
  // Slot 14: the body's length becomes the current position, cutting off the
  // rest of a longer old body. Always 1.
  virtual int32_t ContentTruncate();
  // Slot 15: the stored seconds as a TTime (TimeToFileTime).
  virtual TTime Time(const char* key);
  // Slot 16: stores the TTime as seconds (FileTimeToTime); as slot 6.
  virtual int32_t Time(const char* key, const TTime& time);
  // Slot 17: cache only: replaces or adds the text of key. The entry's
  // index, or -1 when memory runs out.
  virtual int32_t SetString(const char* key, const char* value);
  // Slot 18: cache only, for numbers; as slot 17.
  virtual int32_t SetNumber(const char* key, int32_t value);
  // Slot 19: the text of a key without a value: "From Name" and "From Email
  // Address" computed from "FROM" (engine/store/content/mail_sender.h), "Charset"
  // "iso-8859-1", "Document Type" "text/plain", else "". The two computed
  // texts live in a buffer per key and calling thread, valid until that
  // thread's next call for the same key.
  virtual const char* DefaultString(const char* key);
  // Slot 20: "Creation time" and "Last Modify Time": the times kept for the
  // item's storage (read at open, or given by SetTime) as seconds counted in
  // universal time; else 0.
  virtual int32_t DefaultNumber(const char* key);

  // Opens (create 0) or creates (create 0x1000, replacing an element of that
  // name) the sub-storage name of parent with its "INFO" and "CONTENT"
  // streams, and caches name as "Name" (not written). 1 when all opened;
  // on 0 the caller destroys the item. The item keeps parent's file alive
  // while it is open, also when the object is closed first.
  int32_t Open(TStorage& parent, const char* name, int32_t access, int32_t create, int32_t share);
  // A temporary item: a nameless compound file made with mode (callers pass
  // 0x4000000, delete on release) and new "INFO" and "CONTENT"; 1 when all
  // three succeeded.
  int32_t OpenTemporary(int32_t mode);
  // Empties both caches, closes "INFO" and "CONTENT", then the storage
  // (applying times given to SetTime); the storage's result. A list stream
  // still open stays open until CloseList or destruction.
  int32_t Close();
  // Copies every element of source's storage into this item, then reopens
  // "INFO" and "CONTENT"; 1 when both reopened, 0 when the copy failed. The
  // caches stay as they were.
  int32_t Copy(TMail& source);
  // time (universal, as every element time) becomes the storage's creation
  // and modification time: read back at once by "Creation time" and "Last
  // Modify Time", written to the element when the item is closed (never,
  // for a temporary item). Returns 1.
  int32_t SetTime(const TTime& time);

  // The named values in "INFO" without the caches: the record of key (which
  // must equal it ignoring case) cut to size - 1 characters; 1 when found.
  int32_t ReadInfo(const char* key, char* buffer, int32_t size);
  // Writes key -> value (length bytes of it, -1 for the whole text) over the
  // key's record or appended; 1 when the whole record was written.
  int32_t WriteInfo(const char* key, const char* value, int32_t length = -1);
  void RemoveInfo(const char* key);

  // The current list: a stream of the item opened by OpenList, or made by
  // CreateList (replacing one of that name), with its record size; callers
  // try OpenList first. Opening a list while another is open closes the
  // other first. 1 on success.
  int32_t OpenList(const char* name, int32_t record_size);
  int32_t CreateList(const char* name, int32_t record_size);
  int32_t CloseList();
  // The record operations on the current list (see below).
  int32_t ReadNextListItem(char* key, int32_t key_size, char* value, int32_t value_size);
  int32_t ReadListItem(const char* key, char* value, int32_t size);
  int32_t WriteListItem(const char* key, const char* value, int32_t length = -1);
  void RemoveListItem(const char* key);

  // The record operations on any stream of the item with record size
  // record_size. A key matches only a record key equal to it ignoring case
  // ("*" has no special meaning in an item). ReadNextListItem: the next
  // record at the stream's position into key and value (each cut to its
  // size - 1; a null buffer with size 0 receives nothing); 0 at the end.
  // ReadListItem: the value of key's record; 0 (value emptied) when absent.
  // WriteListItem: overwrites key's record in place or appends one.
  // ChangeListItem: as WriteListItem, matching pattern and writing new_key.
  // RemoveListItem: removes key's record, closing the gap.
  int32_t ReadNextListItem(TStream& stream, char* key, int32_t key_size, char* value, int32_t value_size,
                           int32_t record_size);
  int32_t ReadListItem(TStream& stream, const char* key, char* value, int32_t size, int32_t record_size);
  int32_t WriteListItem(TStream& stream, const char* key, const char* value, int32_t length, int32_t record_size);
  int32_t ChangeListItem(TStream& stream, const char* pattern, const char* new_key, const char* value, int32_t length,
                         int32_t record_size);
  void RemoveListItem(TStream& stream, const char* key, int32_t record_size);

  bool IsOpen() const { return storage_.IsOpen(); }
  TStorage& Storage() { return storage_; }

 private:
  TStorage storage_;
  TStream info_;
  TStream list_;
  TStream content_;
  std::unique_ptr<TValueCaches> caches_;  // the text and number caches; empty until a first value
  int32_t list_record_size_ = 0;
};
