// A live programme, with its stream's identifier and the time of its broadcast.
#pragma once

#include "koborvan/src/entries/orvan_entry.h"

namespace nalto::koborvan {

class OrvanLiveEntry final : public OrvanEntry<IOrvanLiveEntry> {
 public:
  Result Load(const Database& database, std::string_view id) {
    TRY(database
            .Select("SELECT HeaderURN, P2PID, AvailableFrom, AvailableTo FROM liveentry WHERE ID = ?1", id)
            .First(header_urn_, p2p_id_, available_from_, available_to_));
    return LoadEntryRow(database, id, row_);
  }

  Result GetHeaderUrn(std::string& urn) override { return Answer(&urn, header_urn_); }
  Result SetHeaderUrn(std::string_view urn) override { return Answer(&header_urn_, urn); }
  Result GetHeaderSignature(std::string& text) override { return Answer(&text, header_signature_); }
  Result SetHeaderSignature(std::string_view text) override { return Answer(&header_signature_, text); }
  Result GetP2pId(std::string& id) override { return Answer(&id, p2p_id_); }
  Result SetP2pId(std::string_view id) override { return Answer(&p2p_id_, id); }
  Result GetAvailableFrom(int64_t* time) override { return Answer(time, available_from_); }
  Result SetAvailableFrom(int64_t time) override { return SetUnlessZero(available_from_, time); }
  Result GetAvailableTo(int64_t* time) override { return Answer(time, available_to_); }
  Result SetAvailableTo(int64_t time) override { return SetUnlessZero(available_to_, time); }
  Result HasHeaderSignature(bool* has) override { return Answer(has, !header_signature_.empty()); }
  Result ClearHeaderSignature() override { return SetHeaderSignature({}); }

 private:
  std::string header_urn_;
  std::string header_signature_;
  std::string p2p_id_;
  int64_t available_from_ = 0;
  int64_t available_to_ = 0;
};

}  // namespace nalto::koborvan
