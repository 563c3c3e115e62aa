/*
 * Loads text files of keys and translations and shares them by URL. The service opens the file,
 * the bundle's constructor reads it whole, and later lookups use the map alone.
 */
#include "platform/services/string_bundle.h"

#include <fstream>
#include <map>

#include "platform/component/implements.h"
#include "platform/component/runtime.h"
#include "platform/component/text.h"
#include "platform/services/src/components.h"

namespace nalto {
namespace {

class StringBundle final : public Implements<nsIStringBundle> {
 public:
  explicit StringBundle(std::istream& lines) {
    constexpr std::string_view Separator = " = ";
    for (std::string line; std::getline(lines, line);) {
      // Splits at the first separator: "a = b = c" gives the key "a" and the text "b = c". Lines
      // without one are skipped, and a repeated key takes its last text.
      const size_t split = line.find(Separator);
      if (line.starts_with('#') || split == std::string::npos) continue;
      texts_[ToUtf16(line.substr(0, split))] = ToUtf16(line.substr(split + Separator.size()));
    }
  }

  Result GetStringFromName(std::u16string_view key, std::u16string& text) override {
    const auto found = texts_.find(key);
    return found == texts_.end() ? Result::NotAvailable : Answer(&text, found->second);
  }

 private:
  std::map<std::u16string, std::u16string, std::less<>> texts_;
};

class StringBundleService final : public Implements<nsIStringBundleService> {
 public:
  Result CreateBundle(std::string_view url, nsIStringBundle** bundle) override {
    TRY(Answer(bundle, nullptr));
    constexpr std::string_view Scheme = "chrome://";
    if (!url.starts_with(Scheme)) return Result::InvalidArgument;

    // Adds an empty entry for a new URL. If the file cannot be opened the entry stays empty, so
    // the next call tries again.
    Ref<StringBundle>& known = bundles_[std::string(url)];
    if (!known) {
      std::ifstream file(InstallFolder() / "share/chrome" / url.substr(Scheme.size()));
      if (!file) return Result::FileNotFound;
      known = MakeRef<StringBundle>(file);
    }
    return known.CopyTo(bundle);
  }

 private:
  std::map<std::string, Ref<StringBundle>> bundles_;
};

}  // namespace

constexpr Constructor NewStringBundleService = Construct<StringBundleService>;

}  // namespace nalto
