/*
 * Turns result codes into words and hexadecimal numbers, and errno values into result codes. Each
 * conversion has an answer for any input: what it does not list becomes a general failure or, for
 * the stream operator, is still printed as a number.
 */
#include "platform/component/result.h"

#include <cerrno>
#include <cstdio>
#include <ostream>

namespace nalto {

std::string Describe(Result result) {
  static constexpr struct {
    Result code;
    const char* words;
  } Descriptions[] = {
      {Result::Ok, "success"},
      {Result::NotImplemented, "the operation is not supported"},
      {Result::NoInterface, "the component lacks an interface"},
      {Result::NullPointer, "an argument is missing"},
      {Result::Abort, "the operation was given up"},
      {Result::Unexpected, "something unexpected happened"},
      {Result::OutOfMemory, "out of memory"},
      {Result::InvalidArgument, "an argument is not valid"},
      {Result::NoAggregation, "the component cannot be aggregated"},
      {Result::NotAvailable, "not available"},
      {Result::NotRegistered, "no module provides the component"},
      {Result::WrongType, "a value is of another type"},
      {Result::NotInitialized, "the component is not set up"},
      {Result::AlreadyInitialized, "the component is set up already"},
      {Result::FileCorrupted, "the file is damaged"},
      {Result::FileDiskFull, "the disk is full"},
      {Result::FileNotFound, "no such file"},
      {Result::FileAccessDenied, "the file cannot be accessed"},
      {Result::MalformedXml, "the document is not well-formed XML"},
      {Result::NotModified, "the document has not changed"},
      {Result::StorageBusy, "another program keeps the database locked"},
      {Result::FileLocked, "another program is writing the file"},
      {Result::BindingAborted, "the request was cancelled"},
      {Result::MalformedUri, "the address is not a valid URL"},
      {Result::ConnectionRefused, "the server cannot be reached"},
      {Result::NetTimeout, "the server does not answer"},
      {Result::UnknownProtocol, "the address is of a kind that cannot be loaded"},
      {Result::UnknownHost, "the server's name is not known"},
      {Result::RedirectLoop, "the server redirects without end"},
      {Result::NetInterrupted, "the transfer broke off"},
      {Result::UntrustedServer, "the server's certificate cannot be verified"},
      {Result::HttpError, "the server answered with an error"},
      {Result::TypeNotAccepted, "the media type is not accepted"},
      {Result::UnknownMediaFormat, "not a media file of a known format"},
      {Result::NothingToRender, "it has no video or sound that can be played"},
      {Result::NoMoreSamples, "the stream has ended"},
  };
  // Failure has no row of its own, so it gets the general words below, as does a number outside
  // the enumeration. A new code needs a row here to be described more closely.
  for (const auto& [code, words] : Descriptions) {
    if (code == result) return words;
  }
  return "the operation failed";
}

// Call it only after a call has failed, with errno read before another call can change it: zero
// has no case and would come back as Failure.
Result ResultFromErrno(int error) {
  switch (error) {
    case ENOENT:
    // ENOTDIR means that a folder in the path is really a file, so nothing can exist beneath it.
    case ENOTDIR:
      return Result::FileNotFound;
    case EACCES:
    case EPERM:
    // A read-only file system refuses writing whatever the permissions are, and callers see the
    // same result.
    case EROFS:
      return Result::FileAccessDenied;
    case ENOSPC:
      return Result::FileDiskFull;
    default:
      return Result::Failure;
  }
}

std::ostream& operator<<(std::ostream& stream, Result result) {
  // The literal's size counts its terminator, which gives 11 bytes: two for the prefix, eight
  // digits and the final null.
  char text[sizeof "0x80004005"];
  // Pads to eight digits, so Ok prints as 0x00000000. Formatting into a buffer leaves the stream's
  // own number flags alone.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(result));
  return stream << text;
}

}  // namespace nalto
