/*
 * Presents a vector of references as an nsIArray that never changes once made. Its enumerators
 * walk the array's own storage through a shrinking span.
 */
#include "platform/component/array.h"

#include <span>

#include "platform/component/implements.h"

namespace nalto {
namespace {

class Enumerator final : public Implements<nsISimpleEnumerator> {
 public:
  Enumerator(nsIArray* owner, std::span<const Ref<nsISupports>> elements) : owner_(owner), rest_(elements) {}

  Result HasMoreElements(bool* more) override { return Answer(more, !rest_.empty()); }

  // Fails at the end without touching the out parameter. The span moves on only after the copy
  // succeeds, so a null argument skips no element.
  Result GetNext(nsISupports** element) override {
    if (rest_.empty()) return Result::Failure;
    TRY(rest_.front().CopyTo(element));
    rest_ = rest_.subspan(1);
    return Result::Ok;
  }

 private:
  // Keeps the array alive, and with it the storage that rest_ points into.
  const Ref<nsIArray> owner_;
  std::span<const Ref<nsISupports>> rest_;
};

class Array final : public Implements<nsIArray> {
 public:
  explicit Array(std::vector<Ref<nsISupports>> elements) : elements_(std::move(elements)) {}

  Result GetLength(uint32_t* length) override { return Answer(length, elements_.size()); }

  Result Enumerate(nsISimpleEnumerator** enumerator) override {
    return MakeRef<Enumerator>(this, elements_).CopyTo(enumerator);
  }

 private:
  const std::vector<Ref<nsISupports>> elements_;
};

}  // namespace

Ref<nsIArray> MakeArray(std::vector<Ref<nsISupports>> elements) {
  return MakeRef<Array>(std::move(elements));
}

}  // namespace nalto
