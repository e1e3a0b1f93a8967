// The remote file table: for one FTP server, the files the delivery task has
// put into each remote directory, with the size and checksum each local file
// had when it was uploaded.
//
// The table is an INI file ("<program folder><server>.fat"): one section per
// remote directory, named by its table key (such as "/www/" or
// "~guest/site/"), and in it one key per file, "name=size,checksum", both
// unsigned 32-bit decimal numbers. The whole file is read by the constructor
// and the changed directories are written back by the destructor in one
// rewrite of the file, so the file holds either all of a run's changes or
// none of them. The table's own lookups compare names exactly; the file
// compares them ignoring case, so of two records whose names differ only in
// case the one written last stays.
//
// One table is used by one thread at a time.
#pragma once

#include <brontel/export.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One file: its name, lowered (letters A to Z) unless made to keep its case,
// its size and its checksum (FileChecksum).
class TRemoteFileRecord {
 public:
  TRemoteFileRecord(const char* name, bool keep_case, uint32_t size, uint32_t checksum);
  TRemoteFileRecord(const TRemoteFileRecord& other) = default;
  TRemoteFileRecord& operator=(const TRemoteFileRecord&) = delete;

  const std::string& Name() const { return name_; }
  uint32_t Checksum() const { return checksum_; }
  uint32_t Size() const { return size_; }

 private:
  std::string name_;
  uint32_t checksum_;
  uint32_t size_;
};

// The records of one directory, in the order they were read or added.
class TRemoteDirectory {
 public:
  // The name is lowered (letters A to Z) unless keep_case is set. No
  // records; not changed.
  TRemoteDirectory(const char* name, bool keep_case);
  TRemoteDirectory(const TRemoteDirectory&) = delete;
  TRemoteDirectory& operator=(const TRemoteDirectory&) = delete;

  const std::string& Name() const { return name_; }
  const std::vector<std::unique_ptr<TRemoteFileRecord>>& Records() const { return records_; }
  bool Changed() const { return changed_; }
  void ClearChanged() { changed_ = false; }

  // Appends the record, which the directory then owns. Sets changed.
  void Add(std::unique_ptr<TRemoteFileRecord> record);
  // Remove of the record's name, then Add.
  void Replace(std::unique_ptr<TRemoteFileRecord> record);
  // Deletes the first record of exactly that name, if any. Sets changed
  // either way.
  void Remove(const std::string& name);
  // Index of the first record of exactly that name, else -1.
  int32_t Find(const std::string& name) const;

 private:
  std::string name_;
  std::vector<std::unique_ptr<TRemoteFileRecord>> records_;
  bool changed_ = false;
};

class BRONTEL_API TRemoteFAT {
 public:
  // Reads the whole table at path. A missing or empty file gives an empty
  // table; a value that is not two numbers counts each missing number as 0.
  explicit TRemoteFAT(const char* path);
  TRemoteFAT(const TRemoteFAT&) = delete;
  TRemoteFAT& operator=(const TRemoteFAT&) = delete;
  // Writes the changed directories: in each, the keys of the file that have
  // no record of exactly that name are deleted and every record is written.
  // Unchanged directories are neither read nor written. A record whose name
  // cannot be an INI key is left out. A failed write leaves the file as it
  // was, so the files of this run are sent again next time.
  ~TRemoteFAT();

  // The first directory whose name equals key exactly; when there is none,
  // a new empty one of that name (keeping its case, not changed) appended.
  // Never null; the table owns it.
  TRemoteDirectory* RemoteDirectoryRecord(const char* key);

  const std::vector<std::unique_ptr<TRemoteDirectory>>& Directories() const { return directories_; }

 private:
  void Load();
  void Save() const;

  std::string path_;
  std::vector<std::unique_ptr<TRemoteDirectory>> directories_;
};
