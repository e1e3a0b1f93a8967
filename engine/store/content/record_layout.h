// The layout of the content files: file name extensions, the elements of an
// object and of an item, their record sizes, and the keys of the named
// values in "INFO". Files written by one implementation are read by another,
// so every name and size here is part of the stored format.
//
// Record format (record_stream.h): a record stream is a sequence of records
// of one fixed size R, nothing before, between or after them. A record is
// the key's bytes, a zero byte, the value's bytes and zero bytes up to R.
#pragma once

#include <cstdint>

namespace record_layout {

// File name extensions of the object kinds; the file is the data folder, the
// object's name and the extension joined (at most 259 characters in all).
inline constexpr const char* kForumExtension = ".ztd";
inline constexpr const char* kContributorExtension = ".zte";
inline constexpr const char* kLinkListExtension = ".ztf";
inline constexpr const char* kSurveyQuestionExtension = ".ztg";
inline constexpr int kMaxPathLength = 259;

// Record sizes R. The record operations' buffers hold 512 bytes.
inline constexpr int kMaxRecordSize = 512;
inline constexpr int kInfoRecordSize = 128;
inline constexpr int kMessageListRecordSize = 128;
inline constexpr int kSubforumListRecordSize = 32;
inline constexpr int kMailingListRecordSize = 256;
inline constexpr int kVoterRecordSize = 128;
inline constexpr int kAttachmentRecordSize = 128;

// Elements of an object (a root storage, or a sub-storage for a nested one).
inline constexpr const char* kInfo = "INFO";                   // stream, named values
inline constexpr const char* kMessageList = "MESSAGE LIST";    // stream, "index:link" -> subject
inline constexpr const char* kSubforumList = "SUBFORUM LIST";  // stream, nested object name -> ""
inline constexpr const char* kMailingList = "MAILING LIST";    // stream, address -> name
inline constexpr const char* kVoterList = "Voter E-mail";      // stream, voter address -> answer name
inline constexpr const char* kAnnouncement = "Announcement";   // sub-storage, an item
// Items are sub-storages named by their index in decimal, without leading
// zeros; index 0 is never an item.

// Elements of an item (a sub-storage).
inline constexpr const char* kContent = "CONTENT";        // stream, the body's raw bytes
inline constexpr const char* kAttachments = "ATTACHMENT";  // stream, saved file name -> content type

// Keys of an object's named values, with the defaults when absent.
inline constexpr const char* kName = "Name";  // never stored: the object's name
inline constexpr const char* kVersion = "Version";
inline constexpr int32_t kVersionDefault = 1;
inline constexpr int32_t kCurrentVersion = 3;
inline constexpr const char* kFirstMessageIndex = "First Message Index";
inline constexpr int32_t kFirstMessageIndexDefault = 1;
inline constexpr const char* kLastMessageIndex = "Last Message Index";  // default 0
inline constexpr const char* kMessageCount = "Message Count";           // default 0
inline constexpr const char* kMaxMessageCount = "Max Message Count";
inline constexpr int32_t kMaxMessageCountDefault = 16;
inline constexpr const char* kHtmlFilename = "HTML Filename";  // default: prefix + kHtmlFilenameDefault
inline constexpr const char* kHtmlFilenameDefault = "index.htm";
inline constexpr const char* kHtmlFilenamePrefix = "HTML Filename Prefix";  // default ""
inline constexpr const char* kDescription = "DESCRIPTION";                  // default ""
inline constexpr const char* kTotalVoteCount = "Total Vote Count";          // default 0
inline constexpr const char* kNextHue = "Next Hue";                          // default 0
inline constexpr const char* kCreationTime = "Creation time";    // never stored: the storage's time
inline constexpr const char* kLastModifyTime = "Last Modify Time";  // never stored: the storage's time

// Keys of an item's named values ("Name", "Creation time" and
// "Last Modify Time" as for objects).
inline constexpr const char* kSubject = "SUBJECT";
inline constexpr const char* kFrom = "FROM";
inline constexpr const char* kFromName = "From Name";            // default computed from "FROM"
inline constexpr const char* kFromEmailAddress = "From Email Address";  // default computed from "FROM"
inline constexpr const char* kTo = "TO";
inline constexpr const char* kLinkId = "LINK ID";  // default 0
inline constexpr const char* kCharset = "Charset";
inline constexpr const char* kCharsetDefault = "iso-8859-1";
inline constexpr const char* kDocumentType = "Document Type";
inline constexpr const char* kDocumentTypeDefault = "text/plain";
inline constexpr const char* kAddress = "Address";
inline constexpr const char* kSize = "Size";
inline constexpr const char* kVoteCount = "Vote Count";
inline constexpr const char* kColor = "Color";
inline constexpr const char* kSentToMailingList = "Sent to mailing list";

}  // namespace record_layout
