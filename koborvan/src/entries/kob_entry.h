// A stored programme of the back end, with the URNs of its three streams.
#pragma once

#include "koborvan/src/entries/orvan_entry.h"

namespace nalto::koborvan {

class OrvanKobEntry final : public OrvanEntry<IOrvanKobEntry> {
 public:
  Result Load(const Database& database, std::string_view id) {
    TRY(database.Select("SELECT AudioURN, VideoURN, HeaderURN FROM kobentry WHERE ID = ?1", id)
            .First(audio_.urn, video_.urn, header_.urn));
    return LoadEntryRow(database, id, row_);
  }

  Result GetAudioUrn(std::string& urn) override { return Answer(&urn, audio_.urn); }
  Result SetAudioUrn(std::string_view urn) override { return Answer(&audio_.urn, urn); }
  Result GetAudioSignature(std::string& text) override { return Answer(&text, audio_.signature); }
  Result SetAudioSignature(std::string_view text) override { return Answer(&audio_.signature, text); }
  Result GetVideoUrn(std::string& urn) override { return Answer(&urn, video_.urn); }
  Result SetVideoUrn(std::string_view urn) override { return Answer(&video_.urn, urn); }
  Result GetVideoSignature(std::string& text) override { return Answer(&text, video_.signature); }
  Result SetVideoSignature(std::string_view text) override { return Answer(&video_.signature, text); }
  Result GetHeaderUrn(std::string& urn) override { return Answer(&urn, header_.urn); }
  Result SetHeaderUrn(std::string_view urn) override { return Answer(&header_.urn, urn); }
  Result GetHeaderSignature(std::string& text) override { return Answer(&text, header_.signature); }
  Result SetHeaderSignature(std::string_view text) override { return Answer(&header_.signature, text); }

  Result HasSignatures(bool* has) override {
    return Answer(has, !audio_.signature.empty() && !video_.signature.empty() && !header_.signature.empty());
  }

  Result ClearSignatures() override {
    for (Stream* stream : {&audio_, &video_, &header_}) stream->signature.clear();
    return Result::Ok;
  }

 private:
  struct Stream {
    std::string urn;
    std::string signature;
  };

  Stream audio_;
  Stream video_;
  Stream header_;
};

}  // namespace nalto::koborvan
