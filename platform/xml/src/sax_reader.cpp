/*
 * Drives a parser over one document at a time and passes what it finds to a content handler as SAX
 * calls. Text, a whole stream and the pieces of a request all take the same path: Begin creates
 * the parser, bytes are pushed into it, and End finishes the document and returns the outcome.
 * result_ joins these steps, since a failure stored there holds back the later ones. End also lets
 * go of both handlers, so they have to be set again before the next document.
 */
#include <optional>

#include "platform/component/implements.h"
#include "platform/component/text.h"
#include "platform/xml/sax.h"
#include "platform/xml/src/components.h"
#include "platform/xml/src/parser.h"

namespace nalto::xml {
namespace {

class SaxAttributes final : public Implements<nsISAXAttributes> {
 public:
  Result GetLength(uint32_t* length) override { return Answer(length, list.size()); }

  Result GetLocalName(uint32_t index, std::u16string& name) override {
    return index < list.size() ? Answer(&name, ToUtf16(list[index].name.local)) : Result::InvalidArgument;
  }

  Result GetValue(uint32_t index, std::u16string& value) override {
    return index < list.size() ? Answer(&value, ToUtf16(list[index].value)) : Result::InvalidArgument;
  }

  Result GetValueFromName(std::u16string_view uri, std::u16string_view local_name,
                          std::u16string& value) override {
    const std::string wanted_uri = ToUtf8(uri), wanted = ToUtf8(local_name);
    for (const auto& [name, text] : list) {
      if (name.uri == wanted_uri && name.local == wanted) return Answer(&value, ToUtf16(text));
    }
    // A missing attribute counts as success with an empty value, so a caller cannot tell it from
    // one written as k=''.
    return Answer(&value, u"");
  }

  // Borrowed from the parser for the length of one StartElement call. OnStart empties it
  // afterwards, so a handler that keeps the object finds no attributes instead of a dangling span.
  std::span<const Attribute> list;
};

std::u16string QualifiedName(const Name& name) {
  return name.prefix.empty() ? ToUtf16(name.local) : ToUtf16(name.prefix) + u':' + ToUtf16(name.local);
}

class SaxReader final : public Implements<nsISAXXMLReader>, Events {
 public:
  Result SetContentHandler(nsISAXContentHandler* handler) override { return Answer(&content_, handler); }
  Result SetErrorHandler(nsISAXErrorHandler* handler) override { return Answer(&errors_, handler); }

  Result ParseFromString(std::u16string_view text) override {
    Begin(Parser::Encoding::Utf8);
    if (Succeeded(result_)) result_ = parser_->Push(ToUtf8(text));
    return End();
  }

  Result ParseFromStream(nsIInputStream* stream) override {
    if (!stream) return Result::NullPointer;
    Begin(Parser::Encoding::AsDeclared);
    if (Succeeded(result_)) result_ = parser_->PushAll(*stream);
    return End();
  }

  Result ParseAsync(nsIRequestObserver* observer) override { return Answer(&observer_, observer); }

  Result OnStartRequest(nsIRequest* request, nsISupports* context) override {
    if (const Ref<nsIRequestObserver> observer = observer_) TRY(observer->OnStartRequest(request, context));
    Result status = Result::Ok;
    if (request) request->GetStatus(&status);
    // The outcome of Begin is not returned here. It waits in result_ until OnStopRequest hands it
    // over.
    if (Succeeded(status)) Begin(Parser::Encoding::AsDeclared);
    return Result::Ok;
  }

  Result OnDataAvailable(nsIRequest*, nsISupports*, nsIInputStream* stream, uint64_t,
                         uint32_t count) override {
    if (!parser_ || Failed(result_)) return Result::Ok;
    // The push below runs the handler's code, which may drop the last outside reference to this
    // reader.
    const Ref<SaxReader> keep_alive(this);
    std::string bytes;
    TRY(AppendFromStream(stream, count, bytes));
    result_ = parser_->Push(bytes);
    // So that the handler need not wait for the end of a transfer that can no longer be read.
    ReportMalformed();
    return Result::Ok;
  }

  Result OnStopRequest(nsIRequest* request, nsISupports* context, Result status) override {
    const Ref<SaxReader> keep_alive(this);
    // A document that broke off has no end to tell, and is not to blame for that.
    if (Failed(status) && parser_ && Succeeded(result_)) result_ = status;
    const Result result = End();
    // Moving the reference out clears observer_ before the call. The observer hears the status of
    // the transfer, while the caller gets the result of the parse.
    if (const Ref<nsIRequestObserver> observer = std::move(observer_)) {
      observer->OnStopRequest(request, context, status);
    }
    return result;
  }

 private:
  void Begin(Parser::Encoding encoding) {
    // The cast has to be made here, because Events is a private base and the conversion could not
    // be done inside std::optional.
    parser_.emplace(encoding, static_cast<Events*>(this));
    // Without a content handler result_ fails at once and nothing is pushed, which is why the
    // callbacks below use content_ unchecked.
    result_ = content_ ? content_->StartDocument() : Result::NotInitialized;
  }

  Result End() {
    if (parser_) {
      // Finish comes before EndDocument so that a document cut short gets no end event. The parser
      // must outlast ReportMalformed, which reads its message.
      if (Succeeded(result_)) result_ = parser_->Finish();
      if (Succeeded(result_)) result_ = content_->EndDocument();
      ReportMalformed();
    }
    parser_.reset();
    content_ = nullptr;
    errors_ = nullptr;
    return result_;
  }

  // Once for each document.
  void ReportMalformed() {
    if (result_ != Result::MalformedXml) return;
    // Taking the handler out of errors_ makes a second call do nothing, as when End follows a
    // fault that OnDataAvailable has reported.
    if (const Ref<nsISAXErrorHandler> errors = std::move(errors_)) {
      errors->FatalError(ToUtf16(parser_->message()));
    }
  }

  Result OnStart(const Name& name, std::span<const Attribute> attributes) override {
    attributes_->list = attributes;
    const Result result =
        content_->StartElement(ToUtf16(name.uri), ToUtf16(name.local), QualifiedName(name), attributes_);
    attributes_->list = {};
    return result;
  }

  Result OnEnd(const Name& name) override {
    return content_->EndElement(ToUtf16(name.uri), ToUtf16(name.local), QualifiedName(name));
  }

  Result OnText(std::string_view text) override { return content_->Characters(ToUtf16(text)); }

  Ref<nsISAXContentHandler> content_;
  Ref<nsISAXErrorHandler> errors_;
  Ref<nsIRequestObserver> observer_;
  const Ref<SaxAttributes> attributes_ = MakeRef<SaxAttributes>();
  std::optional<Parser> parser_;
  Result result_ = Result::Ok;
};

}  // namespace

constexpr Constructor NewSaxReader = Construct<SaxReader>;

}  // namespace nalto::xml
