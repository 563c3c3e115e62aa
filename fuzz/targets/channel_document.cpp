// A channel document, from its bytes to the database.
#include <fstream>

#include "fuzz/support/catalogue.h"
#include "fuzz/support/fuzzer.h"
#include "koborvan/src/loader/data_loader.h"
#include "platform/component/runtime.h"
#include "platform/services/file.h"

namespace nalto::fuzz {

void Fuzz(std::string_view input) {
  const std::string path = Settings().profile / "document.xml";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // loader opens it. Each input replaces the last one's file.
  std::ofstream(path, std::ios::binary) << input;
  Ref<nsIFile> file;
  Require(Succeeded(NewLocalFile(path, file.Out())));

  const auto loader = MakeRef<koborvan::OrvanDataLoader>();
  Require(Succeeded(loader->SetDatabase(CatalogueDatabase().connection())));
  // LoadFile may refuse a malformed document, so its result is not checked. What counts is the
  // state that it leaves behind.
  Require(LeavesWholeRecords([&] { loader->LoadFile(file); }));
}

}  // namespace nalto::fuzz
