#include "platform/codecs/libav.h"

namespace nalto::libav {

void Silence() { av_log_set_level(AV_LOG_QUIET); }

CodecContext OpenDecoder(AVCodecID codec, const AVCodecParameters* parameters) {
  Silence();
  const AVCodec* decoder = avcodec_find_decoder(codec);
  CodecContext context(decoder ? avcodec_alloc_context3(decoder) : nullptr);
  if (!context || (parameters && avcodec_parameters_to_context(context.get(), parameters) < 0)) {
    return nullptr;
  }
  context->thread_count = 1;
  // Otherwise the left edge is cropped only as far as keeps the rows aligned.
  context->flags |= AV_CODEC_FLAG_UNALIGNED;
  if (avcodec_open2(context.get(), decoder, nullptr) < 0) return nullptr;
  return context;
}

int SendBytes(AVCodecContext& decoder, std::string_view bytes) {
  if (bytes.empty()) return avcodec_send_packet(&decoder, nullptr);
  const Packet packet(av_packet_alloc());
  if (!packet) return AVERROR(ENOMEM);
  // The decoder makes its own padded copy of bytes that a packet does not own.
  packet->data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
  packet->size = static_cast<int>(bytes.size());
  return avcodec_send_packet(&decoder, packet.get());
}

std::string DescribeError(int error) {
  char words[AV_ERROR_MAX_STRING_SIZE];
  return av_make_error_string(words, sizeof words, error);
}

}  // namespace nalto::libav
