// An unchanging list of objects that can cross an interface.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component/ref.h"

namespace nalto {

struct nsISimpleEnumerator : nsISupports {
  static constexpr InterfaceId<nsISimpleEnumerator> Iid{"E15A7C92-38B6-4F04-97DD-0A62F8B4C13B"};

  virtual Result HasMoreElements(bool* more) = 0;
  virtual Result GetNext(nsISupports** element) = 0;
};

// Offers no access by index: a caller reads the length or walks the elements through an
// enumerator.
struct nsIArray : nsISupports {
  static constexpr InterfaceId<nsIArray> Iid{"49C8D0A3-B25F-4716-8E3A-D7F9612B05C4"};

  virtual Result GetLength(uint32_t* length) = 0;
  virtual Result Enumerate(nsISimpleEnumerator** enumerator) = 0;
};

// Takes the vector by value, so a caller may move its references in, or pass a copy and go on
// changing its own list.
Ref<nsIArray> MakeArray(std::vector<Ref<nsISupports>> elements);

}  // namespace nalto
