/*
 * Turns a track's packets into Annex B units whose times count from the first seek point's show
 * time. The constructor drops units until it finds a seek point and keeps that in next_; Read
 * hands out the held unit and fetches its successor, so the file is read one unit ahead.
 * ReadInFileTime filters a single packet and leaves the times as the file has them.
 */
#include "tools/src/video_track.h"

#include <algorithm>
#include <utility>

namespace nalto::pack {
namespace {

bool HasSequenceParameters(std::string_view unit) {
  constexpr std::string_view StartCode("\0\0\1", 3);
  constexpr int TypeBits = 0x1F;
  constexpr int SequenceParameterSet = 7;
  for (size_t start = 0; (start = unit.find(StartCode, start)) != std::string_view::npos;) {
    start += StartCode.size();
    // A start code of four bytes ends in these three, so both forms match; a byte 0x67 gives 0x67
    // & 0x1F = 7.
    if (start < unit.size() && (unit[start] & TypeBits) == SequenceParameterSet) return true;
  }
  return false;
}

}  // namespace

VideoTrack::VideoTrack(const std::filesystem::path& file)
    : track_(file, AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_H264) {
  constexpr std::string_view Failure = "cannot read the video's parameters";
  AVBSFContext* filter = nullptr;
  Check(av_bsf_alloc(av_bsf_get_by_name("h264_mp4toannexb"), &filter), Failure);
  to_annex_b_.reset(filter);
  Check(avcodec_parameters_copy(filter->par_in, track_.stream().codecpar), Failure);
  Check(av_bsf_init(filter), Failure);

  do {
    next_ = ReadInFileTime();
    if (!next_) throw std::runtime_error("the video has no picture at which decoding can start");
  } while (!next_->seek_point);
  origin_ = next_->show_time;
}

std::optional<VideoUnit> VideoTrack::Read() {
  std::optional<VideoUnit> unit;
  // What follows the first seek point but is shown before it refers to pictures that are not there.
  do {
    if (!next_) return std::nullopt;
    unit = std::exchange(next_, ReadInFileTime());
  } while (unit->show_time < origin_);
  // The decode time may turn negative: decoded at 0 ms and shown at 80 ms, the first unit gets -80
  // and 0.
  unit->decode_time -= origin_;
  unit->show_time -= origin_;
  return unit;
}

std::optional<VideoUnit> VideoTrack::ReadInFileTime() {
  AVPacket* packet = track_.Read();
  if (!packet) return std::nullopt;
  Check(av_bsf_send_packet(to_annex_b_.get(), packet), "the video is damaged");
  Check(av_bsf_receive_packet(to_annex_b_.get(), packet), "the video is damaged");

  // Some containers store only one of the two times.
  const std::optional<Time> stated_decode_time = track_.ToTime(packet->dts);
  const std::optional<Time> show_time =
      packet->pts == AV_NOPTS_VALUE ? stated_decode_time : track_.ToTime(packet->pts);
  if (!show_time) throw UnsuitableInput("the video has no timestamps");
  // An empty time compares below any other, so after 80 ms a packet that states 40 ms or nothing
  // gets 80 ms again.
  decode_time_ = std::max(decode_time_, stated_decode_time).value_or(*show_time);

  VideoUnit unit{std::string(libav::Bytes(packet->data, packet->size)), *decode_time_, *show_time,
                 (packet->flags & AV_PKT_FLAG_KEY) != 0};
  if (unit.seek_point && !HasSequenceParameters(unit.bytes)) {
    unit.bytes.insert(0, libav::Bytes(to_annex_b_->par_out->extradata, to_annex_b_->par_out->extradata_size));
  }
  return unit;
}

}  // namespace nalto::pack
