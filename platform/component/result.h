// The result code that every interface method returns, and the macro that passes a failure on.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace nalto {

// The top bit marks a failure.
enum class Result : uint32_t {
  Ok = 0,

  NotImplemented = 0x80004001,
  NoInterface = 0x80004002,
  NullPointer = 0x80004003,
  Abort = 0x80004004,
  Failure = 0x80004005,
  Unexpected = 0x8000FFFF,
  OutOfMemory = 0x8007000E,
  InvalidArgument = 0x80070057,

  NoAggregation = 0x80040110,
  NotAvailable = 0x80040111,
  NotRegistered = 0x80040154,
  WrongType = 0x80460001,
  NotInitialized = 0xC1F30001,
  AlreadyInitialized = 0xC1F30002,

  FileCorrupted = 0x8052000B,
  FileLocked = 0x8052000E,
  FileDiskFull = 0x80520010,
  FileNotFound = 0x80520012,
  FileAccessDenied = 0x80520015,
  StorageBusy = 0x80630001,
  MalformedXml = 0x804E03F8,
  NotModified = 0x80781389,

  BindingAborted = 0x804B0002,
  MalformedUri = 0x804B000A,
  ConnectionRefused = 0x804B000D,
  NetTimeout = 0x804B000E,
  UnknownProtocol = 0x804B0012,
  UnknownHost = 0x804B001E,
  RedirectLoop = 0x804B001F,
  NetInterrupted = 0x804B0047,
  UntrustedServer = 0x804B0050,
  HttpError = 0x804B0051,

  TypeNotAccepted = 0x8004022A,
  UnknownMediaFormat = 0x80040240,
  NothingToRender = 0x80040218,
  NoMoreSamples = 0xC00D0BBF,
};

constexpr bool Failed(Result result) { return (static_cast<uint32_t>(result) >> 31) != 0; }
constexpr bool Succeeded(Result result) { return !Failed(result); }

// What the code means, in a few words for a message.
std::string Describe(Result result);

// The failure for what a call to the file system left in errno.
Result ResultFromErrno(int error);

// Writes the number, as in 0x80004005.
std::ostream& operator<<(std::ostream& stream, Result result);

}  // namespace nalto

// Returns the expression's result from the enclosing function if it is a failure. It serves every result type
// that has a Failed overload.
#define TRY(...)                                                                      \
  do {                                                                                \
    if (const auto try_result = (__VA_ARGS__); Failed(try_result)) return try_result; \
  } while (false)
