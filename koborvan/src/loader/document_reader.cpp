/*
 * Follows the depth of the SAX events: the root is checked at depth 1, the kind of record is
 * chosen at depth 2, and values are gathered down to depth 3, below which elements are skipped.
 * One Record fills up until its element ends, then goes to the writer and leaves an empty one for
 * the next. The depth and the failure flag outlast a document, so Reset must come before each new
 * one.
 */
#include "koborvan/src/loader/document_reader.h"

#include <new>

#include "platform/component/text.h"

namespace nalto::koborvan {
namespace {

std::string Attribute(nsISAXAttributes* attributes, std::u16string_view name) {
  std::u16string value;
  if (attributes) attributes->GetValueFromName({}, name, value);
  return ToUtf8(value);
}

}  // namespace

void DocumentReader::Reset() {
  depth_ = 0;
  failed_ = false;
  record_ = {};
}

Result DocumentReader::StartElement(std::u16string_view name, nsISAXAttributes* attributes) try {
  if (failed_) return Result::Abort;
  if (++depth_ == RootDepth) {
    return name == u"kob" && Attribute(attributes, u"version") == "1" ? Result::Ok : Fail();
  }
  if (depth_ == RecordDepth) {
    kind_ = name == u"channel" ? RecordKind::Channel
            : name == u"video" ? RecordKind::Video
                               : RecordKind::Ignored;
  }
  if (kind_ == RecordKind::Ignored || depth_ > ValueDepth) return Result::Ok;

  current_element_ = ToUtf8(name);
  if (kind_ == RecordKind::Channel && name == u"video") {
    if (std::string id = Attribute(attributes, u"id"); !id.empty()) {
      record_.entry_ids.push_back(std::move(id));
    }
  } else if (attributes) {
    StoreAttributes(current_element_, *attributes);
  }
  return Result::Ok;
} catch (const std::bad_alloc&) {
  return Fail(Result::OutOfMemory);
}

void DocumentReader::StoreAttributes(const std::string& element, nsISAXAttributes& attributes) {
  uint32_t count = 0;
  attributes.GetLength(&count);
  std::u16string name, value;
  for (uint32_t index = 0; index < count; ++index) {
    if (Failed(attributes.GetLocalName(index, name)) || Failed(attributes.GetValue(index, value))) continue;
    record_.values[element + '|' + ToUtf8(name)] = ToUtf8(value);
  }
}

Result DocumentReader::Characters(std::u16string_view text) try {
  if (failed_) return Result::Abort;
  // A parser may deliver one text in pieces, so they are appended: "Ne" and "ws" make "News".
  // Attributes, in contrast, replace an earlier value under the same key.
  if (depth_ == ValueDepth && kind_ != RecordKind::Ignored) record_.values[current_element_] += ToUtf8(text);
  return Result::Ok;
} catch (const std::bad_alloc&) {
  return Fail(Result::OutOfMemory);
}

Result DocumentReader::EndElement() try {
  if (failed_) return Result::Abort;
  // The depth falls even for an ignored element, because its comparison comes first. The end of a
  // title takes it from 3 to 2 and returns; the end of its channel takes it from 2 to 1 and
  // commits.
  if (depth_-- != RecordDepth || kind_ == RecordKind::Ignored) return Result::Ok;

  const Record record = std::exchange(record_, {});
  const Result result =
      kind_ == RecordKind::Channel ? writer_.CommitChannel(record) : writer_.CommitEntry(record);
  return Failed(result) ? Fail(result) : result;
} catch (const std::bad_alloc&) {
  return Fail(Result::OutOfMemory);
}

Result DocumentReader::Fail(Result result) {
  failed_ = true;
  return result;
}

}  // namespace nalto::koborvan
