// The owners of FFmpeg's handles, and what every user of its libraries needs. It is for the platform's layers
// and the tools; the engine sees only the other headers of this folder.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <string>
#include <string_view>

#include "platform/component/owned.h"

namespace nalto::libav {

using CodecContext = Owned<AVCodecContext, avcodec_free_context>;
using Frame = Owned<AVFrame, av_frame_free>;
using InputFile = Owned<AVFormatContext, avformat_close_input>;
using Packet = Owned<AVPacket, av_packet_free>;
using Parser = Owned<AVCodecParserContext, av_parser_close>;
using Scaler = Owned<SwsContext, sws_freeContext>;

// Keeps the libraries from writing to the standard error stream: failures travel as codes.
void Silence();

// A decoder that works on the calling thread and crops exactly; null when there is none. The parameters are
// those of a file's stream; a stream that describes itself needs none.
CodecContext OpenDecoder(AVCodecID codec, const AVCodecParameters* parameters = nullptr);

// Hands one coded frame to a decoder, and answers as avcodec_send_packet does. No bytes mean that the stream
// has ended.
int SendBytes(AVCodecContext& decoder, std::string_view bytes);

std::string DescribeError(int error);

inline std::string_view Bytes(const uint8_t* data, int size) {
  return {reinterpret_cast<const char*>(data), static_cast<size_t>(size)};
}

}  // namespace nalto::libav
