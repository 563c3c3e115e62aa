// Gathers the SAX events of a channel document into records, and commits each as its element ends. After the
// first fault it takes nothing more; what was committed stays.
#pragma once

#include "koborvan/src/loader/record_writer.h"
#include "platform/xml/sax.h"

namespace nalto::koborvan {

class DocumentReader {
 public:
  explicit DocumentReader(RecordWriter& writer) : writer_(writer) {}

  void Reset();

  Result StartElement(std::u16string_view name, nsISAXAttributes* attributes);
  Result Characters(std::u16string_view text);
  Result EndElement();

  // Marks the document as failed, and gives the result back.
  Result Fail(Result result = Result::Abort);

  bool failed() const { return failed_; }

 private:
  enum Depth { RootDepth = 1, RecordDepth = 2, ValueDepth = 3 };
  enum class RecordKind { Ignored, Channel, Video };

  void StoreAttributes(const std::string& element, nsISAXAttributes& attributes);

  RecordWriter& writer_;
  int depth_ = 0;
  bool failed_ = false;
  RecordKind kind_ = RecordKind::Ignored;
  std::string current_element_;
  Record record_;
};

}  // namespace nalto::koborvan
