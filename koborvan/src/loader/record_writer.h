// Writes the records of one document after another to the database, each record in a transaction of its own.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "koborvan/src/database/database.h"
#include "koborvan/src/loader/record.h"

namespace nalto::koborvan {

// What the loader's owner has chosen for the channels that it commits.
struct CommitOptions {
  Database database;
  std::string channel_id;
  std::string detail_url;
};

// Where a document came from, which decides what it may write.
struct DocumentOrigin {
  // Only then may it write programmes, choose a channel's ID, claim a URN of the catalogue or the operator,
  // or change a channel that a trusted document or the user wrote.
  bool trusted = false;
  bool detail = false;  // A programme's detail document, which may not hold a channel.
  std::string etag;     // To be kept with its channels.
};

class RecordWriter {
 public:
  explicit RecordWriter(const CommitOptions& options) : options_(options) {}

  void BeginDocument(DocumentOrigin origin);
  Result CommitChannel(const Record& record);
  Result CommitEntry(const Record& record);

  // Purges the programmes that the document's channels have dropped, sparing all that it wrote itself.
  void EndDocument(bool complete);

  Result PurgeOrphans();

  bool trusted() const { return origin_.trusted; }

  // Whether the document has had a record to commit.
  bool changed() const { return changed_; }

  // Every channel committed so far, in order.
  const std::vector<std::string>& channel_ids() const { return channel_ids_; }

 private:
  struct Channel {
    std::string id;
    std::string_view urn;
    ChannelKind kind;
  };

  const Database& database() const { return options_.database; }

  Result ChooseChannelId(const Record& record, Channel& channel) const;
  Result CheckStrangerMayWrite(const Channel& channel) const;
  Result WriteChannel(const Record& record, const Channel& channel) const;
  Result WriteLocalData(const Record& record, const Channel& channel) const;
  Result WriteProgrammeList(const Record& record, const Channel& channel) const;

  const CommitOptions& options_;
  std::vector<std::string> channel_ids_;

  // Of the current document.
  DocumentOrigin origin_;
  bool changed_ = false;
  std::vector<std::string> written_channels_;
  std::unordered_set<std::string> written_entries_;
};

}  // namespace nalto::koborvan
