#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include "platform/xml/src/components.h"
#include "platform/xml/src/document.h"

namespace nalto::xml {
namespace {

// The rules must be the library's default ones, since no others apply while it reads a stylesheet.
Result ForbidAllAccess() {
  static const Owned<xsltSecurityPrefs, xsltFreeSecurityPrefs> rules(xsltNewSecurityPrefs());
  if (!rules) return Result::OutOfMemory;
  for (const xsltSecurityOption access :
       {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
        XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK}) {
    xsltSetSecurityPrefs(rules.get(), access, xsltSecurityForbid);
  }
  xsltSetDefaultSecurityPrefs(rules.get());
  xsltSetGenericErrorFunc(nullptr, IgnoreMessage);
  return Result::Ok;
}

// The library changes the trees that it is given, so it gets copies.
OwnedDocument CopyOf(nsIDOMDocument* document) {
  return OwnedDocument(xmlCopyDoc(TreeOf(document), /*recursive=*/true));
}

class XsltProcessor final : public Implements<nsIXSLTProcessor> {
 public:
  Result ImportStylesheet(nsIDOMDocument* stylesheet) override {
    OwnedDocument tree = CopyOf(stylesheet);
    if (!tree) return Result::InvalidArgument;
    stylesheet_.reset(xsltParseStylesheetDoc(tree.get()));
    if (!stylesheet_) return Result::Failure;
    // The stylesheet owns it now.
    std::ignore = tree.release();
    return Result::Ok;
  }

  Result TransformToDocument(nsIDOMDocument* source, nsIDOMDocument** result) override {
    TRY(Answer(result, nullptr));
    if (!stylesheet_) return Result::NotInitialized;
    const OwnedDocument tree = CopyOf(source);
    if (!tree) return Result::InvalidArgument;
    OwnedDocument made(xsltApplyStylesheet(stylesheet_.get(), tree.get(), nullptr));
    return made ? NewDocument(std::move(made), result) : Result::Failure;
  }

 private:
  Owned<xsltStylesheet, xsltFreeStylesheet> stylesheet_;
};

}  // namespace

constexpr Constructor NewXsltProcessor = Construct<XsltProcessor, ForbidAllAccess>;

}  // namespace nalto::xml
