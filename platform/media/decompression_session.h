// QuickTime's decompression session: samples of a video media go in, in decode order, and their pictures come
// out through a callback, in display order, from within the session's calls.
#pragma once

#include "platform/media/quicktime.h"

namespace nalto {

// Lent for the length of the callback.
using CVPixelBufferRef = struct CVPixelBuffer*;

// The bytes A, R, G, B, in rows from the top down.
inline constexpr int32_t PixelFormat32Argb = 0x20;

size_t CVPixelBufferGetWidth(CVPixelBufferRef buffer);
size_t CVPixelBufferGetHeight(CVPixelBufferRef buffer);
size_t CVPixelBufferGetBytesPerRow(CVPixelBufferRef buffer);

// The base address is null unless it is locked. The flags must be 0.
OSStatus CVPixelBufferLockBaseAddress(CVPixelBufferRef buffer, uint32_t flags);
void CVPixelBufferUnlockBaseAddress(CVPixelBufferRef buffer, uint32_t flags);
const uint8_t* CVPixelBufferGetBaseAddress(CVPixelBufferRef buffer);

using ICMDecompressionSessionOptionsRef = struct ICMDecompressionSessionOptions*;

// Two 32-bit options, each with the one value that the decoders here can honour.
inline constexpr PropertyKey SessionFieldMode{FourCharCode("idso"), FourCharCode("fiel")};
inline constexpr PropertyKey SessionAccuracy{FourCharCode("idso"), FourCharCode("acur")};
inline constexpr uint32_t FieldModeWholeFrames = 3;
inline constexpr uint32_t AccuracyNormal = 0x200;

OSStatus ICMDecompressionSessionOptionsCreate(const CFConstant* allocator,
                                              ICMDecompressionSessionOptionsRef* options);
OSStatus ICMDecompressionSessionOptionsSetProperty(ICMDecompressionSessionOptionsRef options, PropertyKey key,
                                                   size_t size, const void* value);
void ICMDecompressionSessionOptionsRelease(ICMDecompressionSessionOptionsRef options);

enum TrackingFlags : uint32_t { TrackingReleaseSourceData = 0x2, TrackingEmittingFrame = 0x4 };

// Every sample handed in is released exactly once, and not before its picture has been emitted. A sample too
// damaged to decode is emitted with the picture of a neighbour.
struct ICMDecompressionTrackingCallbackRecord {
  void (*callback)(void* context, OSStatus status, uint32_t flags, CVPixelBufferRef buffer,
                   TimeValue64 display_time, uintptr_t source_frame);
  void* context;
};

inline constexpr uint32_t FrameTimeDoNotDisplay = 0x20;

// A sample with a negative time is not displayed either.
struct ICMFrameTimeRecord {
  TimeValue64 value;
  TimeScale scale;
  Fixed rate;
  uint32_t record_size;
  uint32_t frame_number;  // Tells apart the samples of one session.
  uint32_t flags;
};

using ICMDecompressionSessionRef = struct ICMDecompressionSession*;

// The description is a handle with an ImageDescription. The attributes are a dictionary with the numbers
// "Width", "Height" and "PixelFormatType".
OSStatus ICMDecompressionSessionCreate(const CFConstant* allocator, Handle description,
                                       ICMDecompressionSessionOptionsRef options, CFTypeRef attributes,
                                       const ICMDecompressionTrackingCallbackRecord* tracking,
                                       ICMDecompressionSessionRef* session);

// There are no frame options. An empty sample marks the end of the media: it brings out the pictures that the
// decoder has held back, and fails if there are none.
OSStatus ICMDecompressionSessionDecodeFrame(ICMDecompressionSessionRef session, const uint8_t* data,
                                            size_t size, const void* frame_options,
                                            const ICMFrameTimeRecord* time, uintptr_t source_frame);

// Both release the samples that are still held, without emitting them.
void ICMDecompressionSessionFlush(ICMDecompressionSessionRef session);
void ICMDecompressionSessionRelease(ICMDecompressionSessionRef session);

}  // namespace nalto
