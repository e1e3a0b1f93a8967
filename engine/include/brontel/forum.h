// TForum: the open form of one content file, a forum, and through the
// derived classes of <brontel/contributor.h> a contributor, a resource list
// or a survey question.
//
// The file is a compound file; its root (or, for a nested object, a
// sub-storage) holds:
//   "INFO"          record size 128: the object's named values,
//   "MESSAGE LIST"  record size 128: the item index, one record per item,
//                   key "index:link id", value the subject, in the order the
//                   items were added (increasing index),
//   "1", "2", ...   one sub-storage per item (TMail),
//   "Announcement"  an item that is not in the index,
// and optional lists ("MAILING LIST", "SUBFORUM LIST", ...) and nested
// objects. The counters "First Message Index", "Last Message Index" and
// "Message Count" are kept in step with the items by InsertMessage and
// RemoveMessage.
//
// Values work as for TMail (cache, then "INFO", then the default, which is
// never cached), with one rule more: a text set under a key holding a word
// that begins with "directory" gets a path separator appended when it ends
// in none ("/" when it holds a "/", else "\").
//
// Key matching in the object's streams: equal ignoring case, or, for a key
// ending in "*", a record key that begins with the rest ("12:*" matches
// "12:0" and "12:7", not "123:0").
//
// Files are opened exclusively: while one object holds a file open, every
// other open of it, in this process or another, fails. An object is used by
// one thread at a time.
//
// Callers outside the engine reach the virtual operations by position, so
// their order is part of the library's interface: slot 0 first, the
// destructor slot Destroy at 16, Extension last at 21. The C++ destructor is
// not virtual (a virtual one would take two slots and move 17 to 21):
// Destroy is the one way to end an object whose kind the caller does not
// know, and a delete expression does not compile for any kind. Objects of
// the exported functions are given back to their close function, which
// calls Destroy(3); a local object is destroyed by its scope as usual.
#pragma once

#include <brontel/export.h>
#include <brontel/storage.h>
#include <brontel/ttime.h>

#include <cstdint>
#include <memory>

class TMail;
struct TValueCaches;  // the engine's value caches, kept out of this interface
class ListKeyIndex;   // the engine's index of the current list's keys, likewise
class MessageSubjectIndex;  // the engine's index of the item index's subjects, likewise

class BRONTEL_API TForum {
 public:
  // Modes the callers pass to Open (see <brontel/storage.h>).
  static constexpr int32_t kReadWrite = 0x2;
  static constexpr int32_t kCreate = 0x1000;
  static constexpr int32_t kShareExclusive = 0x10;
  static constexpr int32_t kDeleteOnRelease = 0x4000000;

  // Destroy's flags: bit 0 set gives the object's memory back as well.
  static constexpr int32_t kFreeMemory = 0x1;
  // What the exported close functions pass.
  static constexpr int32_t kCloseFlags = 0x3;

  // Closed. Allocates nothing and never throws.
  TForum() noexcept;
  // Closes the object when it is open. Not virtual: see Destroy.
  ~TForum();
  // Only Destroy gives an object's memory back (it knows the kind).
  static void operator delete(void*) = delete;
  TForum(const TForum&) = delete;
  TForum& operator=(const TForum&) = delete;

  // Slot 0: the text of key. "Name" is the name the object was opened with
  // (not stored). Valid until key is set again or the object is closed.
  virtual const char* String(const char* key);
  // Slot 1: Number(key); callers use it for flags.
  virtual int32_t Integer(const char* key);
  // Slot 2: the number of key (the leading decimal number of the stored
  // text, 0 when it has none), else DefaultNumber(key).
  virtual int32_t Number(const char* key);
  // Slot 3: the stored seconds as days since 1899-12-30 (TimeToOleDate).
  virtual double DateTime(const char* key);
  // Slot 4: sets a text; the write's result (1 or 0), or -1 when the cache
  // refused it (nothing written).
  virtual int32_t String(const char* key, const char* value);
  // Slot 5: Number(key, value).
  virtual int32_t Integer(const char* key, int32_t value);
  // Slot 6: sets a number, stored as signed decimal text; as slot 4.
  virtual int32_t Number(const char* key, int32_t value);
  // Slot 7: stores the day count as seconds (OleDateToTime); as slot 6.
  virtual int32_t DateTime(const char* key, double date);
  // Slot 8: opens item index into item (a closed TMail); item's result.
  virtual int32_t OpenMessage(uint32_t index, TMail* item);
  // Slot 9: adds a copy of source (an open item, usually temporary) as the
  // new item "Last Message Index" + 1, and returns that index; 0 when it
  // cannot be made or the copy fails, and then the object is as it was.
  // When "Message Count" has reached "Max Message Count" (compared
  // unsigned) the oldest item is removed, after the copy succeeded and only
  // when there is an older item than the new one. source is not changed.
  virtual uint32_t InsertMessage(TMail& source);
  // Slot 10: removes item index and its index record, keeps the counters in
  // step (no counter goes below 0) and touches the neighbours in the index,
  // so their pages are made again. 0, changing nothing, when there is no
  // such item (or it is open).
  virtual int32_t RemoveMessage(uint32_t index);
  // Slot 11: the stored seconds as a TTime (TimeToFileTime).
  virtual TTime Time(const char* key);
  // Slot 12: stores the TTime as seconds (FileTimeToTime); as slot 6.
  virtual int32_t Time(const char* key, const TTime& time);
  // Slot 13: opens the nested object name into nested (a closed object).
  virtual int32_t OpenSubForum(const char* name, TForum* nested);
  // Slot 14: creates the nested object name as a copy of source's storage
  // and records it in "SUBFORUM LIST"; 1 once the copy is made.
  virtual int32_t InsertSubForum(const char* name, TForum& source);
  // Slot 15: destroys the nested object name and its "SUBFORUM LIST" record.
  virtual int32_t RemoveSubForum(const char* name);
  // Slot 16, the destructor slot: runs the destructor of the object's own
  // kind (closing the object when it is open) and, when flags has bit 0 set
  // (kFreeMemory), frees the object's memory, which must then come from a
  // new expression; other bits are ignored. With bit 0 clear the memory
  // stays the caller's (an object built with placement new). Never call it
  // on a local object. Every class derived from TForum overrides it.
  virtual void Destroy(int32_t flags);
  // Slot 17: cache only: replaces or adds the text of key, after the
  // directory rule (a value that would pass 259 characters with its
  // separator is refused). The entry's index, or -1.
  virtual int32_t SetString(const char* key, const char* value);
  // Slot 18: cache only, for numbers; the entry's index, or -1.
  virtual int32_t SetNumber(const char* key, int32_t value);
  // Slot 19: "HTML Filename": String("HTML Filename Prefix") + "index.htm",
  // in one buffer per calling thread shared by all objects, valid until that
  // thread's next call; any other key: "".
  virtual const char* DefaultString(const char* key);
  // Slot 20: "Max Message Count" 16, "First Message Index" 1, "Version" 1,
  // "Creation time" and "Last Modify Time" the storage's times as read at
  // open (as seconds counted in universal time); any other key 0.
  virtual int32_t DefaultNumber(const char* key);
  // Slot 21: the file extension of the kind, ".ztd" for a forum.
  virtual const char* Extension();

  // Opens (create 0) or creates (create 0x1000, replacing a file of that
  // name; "Version" 3 is written) the file folder + name + Extension(). name
  // must be a plain file name (engine/store/content/content_file_path.h) and the
  // path at most 259 characters. Opens "INFO" (caching name as "Name" and
  // upgrading a file of version 1 or 2) and "MESSAGE LIST". 0 when the file,
  // "INFO" or "MESSAGE LIST" cannot be opened; the caller then destroys the
  // object.
  int32_t Open(const char* name, const char* folder, int32_t access, int32_t create, int32_t share);
  // The same on the sub-storage name of parent (a nested object).
  int32_t Open(TStorage& parent, const char* name, int32_t access, int32_t create, int32_t share);
  // A temporary object (mode as for TStorage::OpenTemporary) with new
  // "INFO" ("Version" 3) and "MESSAGE LIST".
  int32_t OpenTemporary(int32_t mode);
  // Empties the caches, closes the streams, then the storage; the storage's
  // result.
  int32_t Close();
  // Copies every element of source's storage into this one, then reopens
  // "INFO" and "MESSAGE LIST"; 1 when both reopened. The caches stay.
  int32_t Copy(TForum& source);

  // The named values in "INFO" without the caches (record size 128).
  int32_t ReadInfo(const char* key, char* buffer, int32_t size);
  int32_t WriteInfo(const char* key, const char* value, int32_t length = -1);
  void RemoveInfo(const char* key);

  // The current list, as for TMail: OpenList opens a stream of the object,
  // CreateList makes it (replacing one of that name); opening one while
  // another is open closes the other first. 1 on success. ReadListItem and
  // WriteListItem find a key through a memory index of the list's keys
  // (kept across CloseList while nothing else changes the list), so a long
  // list costs no scan per call; a key ending in "*" is searched by a scan.
  int32_t OpenList(const char* name, int32_t record_size);
  int32_t CreateList(const char* name, int32_t record_size);
  int32_t CloseList();
  int32_t ReadNextListItem(char* key, int32_t key_size, char* value, int32_t value_size);
  int32_t ReadListItem(const char* key, char* value, int32_t size);
  int32_t WriteListItem(const char* key, const char* value, int32_t length = -1);
  void RemoveListItem(const char* key);

  // The record operations on any stream of the object, with the object's
  // key matching (see above) and the record size last; as for TMail.
  int32_t ReadNextListItem(TStream& stream, char* key, int32_t key_size, char* value, int32_t value_size,
                           int32_t record_size);
  int32_t ReadListItem(TStream& stream, const char* key, char* value, int32_t size, int32_t record_size);
  int32_t WriteListItem(TStream& stream, const char* key, const char* value, int32_t length, int32_t record_size);
  int32_t ChangeListItem(TStream& stream, const char* pattern, const char* new_key, const char* value, int32_t length,
                         int32_t record_size);
  void RemoveListItem(TStream& stream, const char* key, int32_t record_size);

  // The item index. StartMessageSearch goes to its start (1 when open);
  // ReadNextMessageInfo reads the next record into index, link id and
  // subject (cut to size - 1) and gives 1, or sets *index 0 and gives 0 at
  // the end; EndMessageSearch gives 1. WriteMessageInfo overwrites the
  // record "index:link id" or appends one; ChangeMessageInfo rewrites the
  // first record of index, whatever its link id (appends when absent);
  // RemoveMessageInfo removes the first record of index.
  int32_t StartMessageSearch();
  int32_t ReadNextMessageInfo(uint32_t* index, uint32_t* link_id, char* subject, int32_t size);
  int32_t EndMessageSearch();
  int32_t WriteMessageInfo(uint32_t index, uint32_t link_id, const char* subject);
  int32_t ChangeMessageInfo(uint32_t index, uint32_t link_id, const char* subject);
  void RemoveMessageInfo(uint32_t index);
  // Rebuilds "MESSAGE LIST" from the items of a version 1 or 2 file and sets
  // "Version" 3 and "Message Count"; 0 when the index cannot be made.
  int32_t Upgrade1To3();
  // The index of the record after (before) the first record of index in the
  // item index, or -1 when there is none.
  int32_t GetNextMessageIndex(uint32_t index);
  int32_t GetPrevMessageIndex(uint32_t index);
  // The times of item index; null pointers are skipped. 0 when it cannot be
  // opened.
  int32_t GetMessageTimes(uint32_t index, TTime* modified, TTime* created, TTime* accessed);
  // Opens the item "Announcement" into item, creating it when absent.
  int32_t OpenAnnouncement(TMail* item);

  bool IsOpen() const { return storage_.IsOpen(); }
  TStorage& Storage() { return storage_; }

 protected:
  // Copies source into a new item "Last Message Index" + 1, indexes it and
  // trims the oldest item as InsertMessage says; touches the previous last
  // item (by_index_order false: item n - 1) or the previous record of the
  // index (true). The new index, or 0 with the object as it was.
  uint32_t AppendMessage(TMail& source, bool by_index_order);
  // Makes the sub-storage name as a copy of source (create, copy, close);
  // on failure nothing named name is left. 1 on success.
  int32_t CopyItemInto(const char* name, TMail& source);
  // Sets the modification time of item index to the present; an item that
  // cannot be opened is left alone.
  void TouchElement(uint32_t index);
  // The open "MESSAGE LIST" stream, for the item index operations.
  TStream& MessageIndex() { return index_; }
  // The memory index of the subjects in "MESSAGE LIST", made at the first
  // call (null without memory for it); the object's own changes of the item
  // index keep it in step.
  MessageSubjectIndex* SubjectIndex();

 private:
  // Opens "INFO" and "MESSAGE LIST" of the open storage (create 0 or
  // 0x1000), caching name as "Name" when it is not null. 1 when both opened.
  int32_t OpenStreams(const char* name, int32_t create);
  // The current list's key index: told which list is current; the index
  // when it answers key for the open list, else null; forgotten after a
  // change of stream (unless that is "INFO").
  void SelectListKeys(const char* name, int32_t record_size);
  ListKeyIndex* IndexedCurrentList(const char* key);
  void DropListKeys(const TStream& changed);
  // Called after a change of the item index that began at length
  // size_before: one that did not append a single record rewrote or
  // removed records, and the subject index forgets what it knew.
  void ItemIndexChanged(uint32_t size_before);

  TStorage storage_;
  TStream info_;
  TStream list_;
  TStream index_;
  std::unique_ptr<TValueCaches> caches_;  // the text and number caches; empty until a first value
  int32_t list_record_size_ = 0;
  std::unique_ptr<ListKeyIndex> list_keys_;  // made by the first current list; see forum_lists.cpp
  std::unique_ptr<MessageSubjectIndex> subjects_;  // made by the first SubjectIndex
};
