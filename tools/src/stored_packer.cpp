#include "tools/src/stored_packer.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "tools/src/audio_track.h"
#include "tools/src/output_file.h"
#include "tools/src/video_track.h"

namespace nalto::pack {
namespace {

using namespace std::chrono_literals;

// It lets a decoder give up the pictures that it holds back for reordering.
constexpr std::string_view EndOfStream("\0\0\1\x0B", 4);

// How far the audio's timestamps may stray from its sample count before the count follows them.
constexpr Time MaxAudioDrift = 40ms;

Time TimeOfPicture(size_t number, AVRational rate) {
  return Time(av_rescale_q(static_cast<int64_t>(number), av_inv_q(rate), {1, Time::period::den}));
}

int64_t SamplesIn(Time time, uint32_t sample_rate) {
  return av_rescale(time.count(), sample_rate, Time::period::den);
}

// The streams carry no timestamps: a player shows each picture at the time that follows from its number.
void CheckConstantRate(const std::vector<Time>& ordered_show_times, AVRational rate) {
  bool constant = rate.num > 0 && rate.den > 0;
  for (size_t number = 0; constant && number < ordered_show_times.size(); ++number) {
    constant = abs(ordered_show_times[number] - TimeOfPicture(number, rate)) <= TimeOfPicture(1, rate);
  }
  if (!constant) throw UnsuitableInput("the picture rate is not constant");
}

// Also fills in the header, except for what its index says about the audio.
void CopyVideo(VideoTrack& video, OutputFile& output, StreamHeader& header) {
  struct SeekPoint {
    Time show_time;
    uint64_t offset;
  };
  std::vector<SeekPoint> seek_points;
  std::vector<Time> show_times;
  while (const std::optional<VideoUnit> unit = video.Read()) {
    if (unit->seek_point) seek_points.push_back({unit->show_time, output.size()});
    show_times.push_back(unit->show_time);
    output.Write(unit->bytes);
  }
  output.Write(EndOfStream);

  const AVRational rate = video.picture_rate();
  std::sort(show_times.begin(), show_times.end());
  CheckConstantRate(show_times, rate);
  header.rate_numerator = rate.num;
  header.rate_denominator = rate.den;
  header.duration_ms = TimeOfPicture(show_times.size(), rate) / 1ms;

  // Pictures are numbered in display order, in which a seek point may come after pictures that are coded
  // later.
  for (const auto& [show_time, offset] : seek_points) {
    const size_t picture =
        std::lower_bound(show_times.begin(), show_times.end(), show_time) - show_times.begin();
    const uint64_t time_ms = TimeOfPicture(picture, rate) / 1ms;
    header.index.push_back({.time_ms = time_ms, .picture = picture, .video_offset = offset});
  }
}

// Points each index entry at the frame that sounds at its time. Where the audio starts late or has a gap, the
// sample positions jump, and players catch up at the next entry.
void CopyAudio(AudioTrack& audio, OutputFile& output, std::vector<IndexEntry>& index) {
  auto entry = index.begin();
  int64_t position = 0;
  const auto point_here = [&](IndexEntry& pointing) {
    pointing.audio_sample = position;
    pointing.audio_offset = output.size();
  };

  while (const std::optional<AudioFrame> frame = audio.Read()) {
    const auto samples_in = [&](Time time) { return SamplesIn(time, frame->sample_rate); };
    if (std::abs(samples_in(frame->time) - position) > samples_in(MaxAudioDrift)) {
      position = std::max<int64_t>(samples_in(frame->time), 0);
    }
    for (; entry != index.end() && samples_in(entry->time_ms * 1ms) < position + frame->samples; ++entry) {
      point_here(*entry);
    }
    output.Write(frame->bytes);
    position += frame->samples;
  }
  std::for_each(entry, index.end(), point_here);
}

void CheckUrns(const std::set<std::string>& urns) {
  if (urns.size() != 3) throw std::runtime_error("each of the three streams needs a URN of its own");
  for (const std::string& urn : urns) {
    if (urn.empty() || urn == "." || urn == ".." || urn.find('/') != std::string::npos) {
      throw std::runtime_error("the URN \"" + urn + "\" cannot name a file of the store");
    }
  }
}

}  // namespace

void PackStored(const StoredJob& job) {
  CheckUrns({job.video_urn, job.audio_urn, job.header_urn});
  VideoTrack video(job.input);
  AudioTrack audio(job.input, video.origin());
  OutputFile video_file(job.store / job.video_urn, job.input);
  OutputFile audio_file(job.store / job.audio_urn, job.input);
  OutputFile header_file(job.store / job.header_urn, job.input);

  StreamHeader header{.version = job.header_version, .audio_urn = job.audio_urn, .video_urn = job.video_urn};
  CopyVideo(video, video_file, header);
  CopyAudio(audio, audio_file, header.index);
  header_file.Write(Serialize(header));
  for (OutputFile* file : {&video_file, &audio_file, &header_file}) file->Commit();
}

}  // namespace nalto::pack
