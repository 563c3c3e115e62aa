#include "ulmex/src/nodes/players/av_player_node.h"

#include <algorithm>
#include <climits>

namespace nalto::ulmex {
namespace {

Ref<IValueBag> SourceParameters(std::string_view urn, const std::optional<std::string>& signature) {
  Ref<IValueBag> parameters = MakeBag({{u"uri", urn}});
  if (signature) parameters->SetUTF8String(u"signature", *signature);
  return parameters;
}

// A trigger is named by the four bytes of its index, the least significant first.
std::string TriggerName(uint32_t index) {
  std::string name;
  for (size_t byte = 0; byte < sizeof index; ++byte) name += static_cast<char>(index >> byte * CHAR_BIT);
  return name;
}

uint32_t TriggerIndex(std::string_view name) {
  uint32_t index = 0;
  for (size_t byte = std::min(name.size(), sizeof index); byte-- > 0;) {
    index = index << CHAR_BIT | static_cast<uint8_t>(name[byte]);
  }
  return index;
}

}  // namespace

Result AVPlayerNode::BuildGraph(IValueBag* parameters) {
  const auto text = [&](std::u16string_view key) { return Lookup<std::string>(parameters, key); };
  const auto video_urn = text(u"vurn");
  const auto audio_urn = text(u"aurn");
  const auto header_urn = text(u"hurn");
  const auto sample_format = text(u"sample_format");
  const auto sample_rate = Lookup<uint32_t>(parameters, u"sample_rate");
  const auto latency = Lookup<uint32_t>(parameters, u"audio_latency");
  if (!video_urn || !audio_urn || !header_urn || !sample_format || !sample_rate || !latency) {
    return Result::Failure;
  }

  const auto burster = NewHostNode("burster");
  const auto video_scaler = NewHostNode("timestamp-scaler");
  const auto syncer = NewHostNode("stream-syncer");
  const auto reformatter = NewHostNode("audio-reformatter");
  const auto audio_scaler = NewHostNode("timestamp-scaler");
  const auto tap = NewHostNode("stream-tap");
  const auto trigger = NewHostNode("timestamp-trigger");
  video_output_ = syncer;
  audio_output_ = trigger;
  inner_ = std::make_unique<InnerNodes>(InnerNodes{
      .streams = {.video_urn = *video_urn,
                  .audio_urn = *audio_urn,
                  .burster = Query<IBursterControl>(burster),
                  .video_scaler = Query<ITimestampScalerControl>(video_scaler)},
      .reformatter = Query<IAudioReformatterControl>(reformatter),
      .syncer = Query<IStreamSyncerControl>(syncer),
      .trigger = Query<ITimestampTriggerControl>(trigger),
      .audio_scaler = audio_scaler,
      .tap = tap,
  });
  const ProgrammeStreams& streams = inner_->streams;
  if (!streams.burster || !streams.video_scaler || !inner_->reformatter || !inner_->syncer ||
      !inner_->trigger) {
    return Result::NoInterface;
  }

  TRY(AddChildren({
      {streams.video_source, SourceParameters(*video_urn, text(u"vsig"))},
      {streams.audio_source, SourceParameters(*audio_urn, text(u"asig"))},
      {streams.header_source, SourceParameters(*header_urn, text(u"hsig"))},
      {video_decoder_},
      {inner_->parser},
      {audio_decoder_, MakeBag({{u"output_format", *sample_format}})},
      {burster},
      {streams.header},
      {video_scaler, MakeBag()},
      {syncer},
      {reformatter, parameters},
      {audio_scaler, MakeBag({{u"numerator", MillisecondsPerSecond},
                              {u"denominator", *sample_rate},
                              {u"offset", -int64_t{*latency}}})},
      {tap},
      {trigger},
  }));
  return MakeLinks({
      {streams.video_source, video_decoder_},
      {video_decoder_, video_scaler},
      {video_scaler, syncer, nullptr, PortNamed("input")},
      {streams.audio_source, inner_->parser},
      {inner_->parser, audio_decoder_},
      {audio_decoder_, reformatter},
      {reformatter, audio_scaler},
      {tap, syncer, MakeTypeBag("tap"), PortNamed("clock")},
      {tap, trigger, MakeTypeBag("master")},
      {streams.header_source, burster},
      {burster, streams.header},
  });
}

// Each of these may reach the listener, which may release the player.
Result AVPlayerNode::Play(uint64_t start_position) { return state_->Play(*Ref(this), start_position); }
Result AVPlayerNode::Resume() { return state_->Resume(*Ref(this)); }
Result AVPlayerNode::Seek(uint64_t position, uint32_t* new_position) {
  return state_->Seek(*Ref(this), position, new_position);
}

Result AVPlayerNode::Pause() { return state_->Pause(*this); }

Result AVPlayerNode::Stop() {
  ChangeState(TheState<AVPlayerStopped>);
  return Result::Ok;
}

Result AVPlayerNode::GetPosition(uint32_t* position) {
  TRY(Answer(position, 0));
  return inner_ ? inner_->syncer->GetPosition(position) : Result::Failure;
}

Result AVPlayerNode::ForwardToSyncer(uint32_t lead) {
  return inner_ ? inner_->syncer->SetLead(lead) : Result::Failure;
}

Result AVPlayerNode::GetDuration(uint64_t* duration) {
  if (!inner_) return Result::Failure;
  uint32_t units = 0;
  uint32_t time_scale = 0;
  TRY(streams().header->GetDuration(&units));
  TRY(streams().header->GetTimeScale(&time_scale));
  if (time_scale == 0) return Result::Failure;
  return Answer(duration, uint64_t{units} * MillisecondsPerSecond / time_scale);
}

Result AVPlayerNode::GetLastIndexValue(uint64_t* time) {
  if (!inner_) return Result::Failure;
  uint32_t last_time = 0;
  TRY(streams().header->GetLastIndexValue(&last_time));
  return Answer(time, last_time);
}

Result AVPlayerNode::SetTriggers(const uint64_t* times, uint32_t count) {
  if (!inner_) return Result::Failure;
  if (!times && count > 0) return Result::NullPointer;
  inner_->trigger->ClearTriggers();
  std::string unused_id;
  for (uint32_t index = 0; index < count; ++index) {
    inner_->trigger->AddTrigger(this, times[index], TriggerName(index), nullptr, 0, unused_id);
  }
  return Result::Ok;
}

Result AVPlayerNode::GetVideoWidth(uint32_t* width) {
  return video_decoder_ ? video_decoder_->GetWidth(width) : Result::Failure;
}

Result AVPlayerNode::GetVideoHeight(uint32_t* height) {
  return video_decoder_ ? video_decoder_->GetHeight(height) : Result::Failure;
}

Result AVPlayerNode::OnTrigger(uint64_t time, std::string_view name, nsISupports*) {
  // The pull that passed the time may have stopped the player on its way.
  if (!IsStopped()) Tell(&IAVPlayerListener::OnTrigger, TriggerIndex(name), time);
  return Result::Ok;
}

// Keeps the audio's numbering true to the index, across gaps and lost frames.
Result AVPlayerNode::OnAdtsFrame(uint64_t sample_position, uint64_t byte_position) {
  uint32_t indexed = 0;
  if (inner_ &&
      Succeeded(streams().header->FindAudioSample(static_cast<uint32_t>(byte_position), &indexed)) &&
      indexed != sample_position) {
    inner_->parser->SetPosition(indexed);
  }
  return Result::Ok;
}

void AVPlayerNode::ChangeState(const AVPlayerState& state) {
  state_ = &state;
  state.Enter(*this);
}

AVPlayerNode::SeekOutcome AVPlayerNode::SeekTo(uint64_t position) {
  struct {
    uint32_t time, audio_sample, audio_offset, picture, video_offset;
  } entry{};
  if (Failed(streams().header->FindIndexEntry(std::min<uint64_t>(position, UINT32_MAX), &entry.time,
                                              &entry.audio_sample, &entry.audio_offset, &entry.picture,
                                              &entry.video_offset))) {
    return SeekOutcome::NoIndexYet;
  }
  StopChildren();
  NumberFrom(entry.picture, entry.audio_sample);
  inner_->syncer->SetPosition(entry.time);
  if (Failed(streams().video_source->Seek(entry.video_offset, 0)) ||
      Failed(streams().audio_source->Seek(entry.audio_offset, 0))) {
    return SeekOutcome::SourceClosed;
  }
  ChangeState(TheState<AVPlayerBuffering>);
  SchedulePoll();
  return SeekOutcome::Done;
}

void AVPlayerNode::StopChildren() {
  video_decoder_->Reset();
  inner_->syncer->Reset();
  inner_->parser->Reset();
  audio_decoder_->Reset();
  inner_->reformatter->Reset();
}

// Takes effect with the first data after the sources are opened or sought.
void AVPlayerNode::NumberFrom(uint64_t picture, uint64_t audio_sample) {
  video_decoder_->SetNextPictureNumber(picture);
  inner_->parser->SetSamplePosition(audio_sample);
}

std::optional<StreamConditions> AVPlayerNode::CheckStreams() {
  const StreamConditions conditions = streams().CheckAll();
  if (!conditions.error) return conditions;
  ReportError(*conditions.error);
  return std::nullopt;
}

}  // namespace nalto::ulmex
