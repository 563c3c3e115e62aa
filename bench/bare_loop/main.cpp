// The least that playing a file can cost: it decodes the video and the audio on one thread, converts each
// picture to BGRA in one buffer, and does nothing else.
#include <iostream>
#include <vector>

#include "platform/codecs/libav.h"

namespace nalto::bench {
namespace {

class Converter {
 public:
  // The scaler is made from the first picture, because only a decoded picture tells its size and
  // pixel format. The later ones go through the same context.
  void Convert(const AVFrame& picture) {
    if (!scaler_) {
      scaler_.reset(sws_getContext(picture.width, picture.height, static_cast<AVPixelFormat>(picture.format),
                                   picture.width, picture.height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr,
                                   nullptr, nullptr));
    }
    sws_scale_frame(scaler_.get(), rgb_.get(), &picture);
  }

 private:
  libav::Scaler scaler_;
  // Allocated without a size or buffers. The first sws_scale_frame fills in both, and later calls
  // write over the same pixels.
  const libav::Frame rgb_{av_frame_alloc()};
};

bool DecodeFile(const char* name) {
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, name, nullptr, nullptr) < 0) return false;
  const libav::InputFile file(opened);
  // One decoder for each stream, in the order of the streams, so that a packet's stream_index is
  // also its place here. A stream without a decoder fails the whole file.
  std::vector<libav::CodecContext> decoders;
  for (unsigned index = 0; index < file->nb_streams; ++index) {
    const AVCodecParameters* parameters = file->streams[index]->codecpar;
    if (!decoders.emplace_back(libav::OpenDecoder(parameters->codec_id, parameters))) return false;
  }

  const libav::Packet packet(av_packet_alloc());
  const libav::Frame frame(av_frame_alloc());
  Converter converter;
  // The packet is unreferenced in the loop's step, so its data is let go before the next read
  // fills it again.
  for (; av_read_frame(file.get(), packet.get()) == 0; av_packet_unref(packet.get())) {
    AVCodecContext* decoder = decoders.at(packet->stream_index).get();
    if (avcodec_send_packet(decoder, packet.get()) < 0) return false;
    // A packet may yield no frame or several, so frames are taken until the decoder has none left
    // to give. Audio frames cost their decoding and are then dropped.
    while (avcodec_receive_frame(decoder, frame.get()) == 0) {
      if (decoder->codec_type == AVMEDIA_TYPE_VIDEO) converter.Convert(*frame);
    }
  }
  return true;
}

}  // namespace
}  // namespace nalto::bench

int main(int argc, char** argv) {
  if (argc == 2 && nalto::bench::DecodeFile(argv[1])) return EXIT_SUCCESS;
  std::cerr << "usage: bare-loop FILE, where FILE is an MP4 file that can be decoded\n";
  return EXIT_FAILURE;
}
