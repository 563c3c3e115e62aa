/*
 * Turns a player's error code into a Failure with words for the user. A table of single codes is
 * searched first, then the two ranges of decoder errors, and what is left gets a general message.
 */
#include "host/src/playback/player_errors.h"

#include "platform/client/delivery/mossbeak.h"
#include "ulmex/include/player_errors.h"

namespace nalto::host {
namespace {

using namespace ulmex;

struct Meaning {
  uint32_t code;
  const char* words;
};

// An entry here takes precedence over the ranges below, so a single decoder code could be given
// words of its own.
constexpr Meaning Meanings[] = {
    {MossbeakAlreadyOpen, "the stream cannot be read, or is open already"},
    {MossbeakNotFound, "the store has no such stream (see --store)"},
    {MossbeakBadName, "that cannot be the name of a stream"},
    {MossbeakUnreadable, "the stream's file cannot be read"},
    {MossbeakNoService, "there is no content-delivery service"},
    {PlayerErrorSocketClosed,
     "the station cannot be reached, has a certificate that is not trusted (see --ca), or hung up before "
     "playing began"},
    {PlayerErrorStreamInterrupted, "the station's stream has broken off"},
    {PlayerErrorVideoUrnMismatch, "the header names another video stream"},
    {PlayerErrorAudioUrnMismatch, "the header names another audio stream"},
    {PlayerErrorHeaderIncomplete, "the header is cut short or damaged"},
    {PlayerErrorOpenFailed, "the stream cannot be opened under that name or address"},
};

}  // namespace

// Returns the Failure without throwing it, so the caller decides how to deliver it. The code is
// kept as a plain number in the text.
Failure PlayerFailure(uint32_t code) {
  for (const Meaning& meaning : Meanings) {
    if (code == meaning.code) return {code, meaning.words};
  }
  // Both ends of the range belong to it.
  if (code >= PlayerErrorVideoDecoderFirst && code <= PlayerErrorVideoDecoderLast) {
    return {code, "the video is damaged, or is not H.264 that can be decoded"};
  }
  if (code >= PlayerErrorAudioDecoderFirst && code <= PlayerErrorAudioDecoderLast) {
    return {code, "the audio is damaged, or is not AAC that can be decoded"};
  }
  return {code, "the content-delivery service has failed"};
}

}  // namespace nalto::host
