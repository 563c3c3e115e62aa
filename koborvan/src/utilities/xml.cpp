#include "koborvan/src/utilities/xml.h"

#include "platform/net/io_service.h"
#include "platform/xml/dom.h"

namespace nalto::koborvan {

Result LoadXmlDocument(std::string_view spec, nsIURI* base, nsIDOMDocument** document) {
  TRY(Answer(document, nullptr));
  Ref<nsIURI> uri;
  TRY(NewUri(spec, base, uri.Out()));
  Ref<nsIChannel> channel;
  TRY(NewChannel(uri, channel.Out()));
  Ref<nsISyncLoadDOMService> loader;
  TRY(GetService(SyncLoadServiceContractId, loader));

  Ref<nsIDOMDocument> loaded;
  loader->LoadDocumentAsXML(channel, loaded.Out());
  if (!loaded) return Result::Failure;
  TRY(HasParserError(loaded));
  return loaded.CopyTo(document);
}

Result HasParserError(nsIDOMDocument* document) {
  if (!document) return Result::NullPointer;
  Ref<nsIDOMElement> root;
  TRY(document->GetDocumentElement(root.Out()));
  if (!root) return Result::Ok;

  std::u16string name, name_space;
  TRY(root->GetLocalName(name));
  TRY(root->GetNamespaceURI(name_space));
  return name == ParserErrorElement && name_space == ParserErrorNamespace ? Result::Failure : Result::Ok;
}

Result CreateXsltProcessor(std::string_view file_name, nsIXSLTProcessor** processor) {
  TRY(Answer(processor, nullptr));
  Ref<nsIURI> base;
  if (Failed(NewUri("chrome://koborvan/content/", nullptr, base.Out()))) return Result::Unexpected;
  Ref<nsIDOMDocument> stylesheet;
  TRY(LoadXmlDocument(file_name, base, stylesheet.Out()));

  Ref<nsIXSLTProcessor> made;
  TRY(CreateInstance(XsltProcessorContractId, made));
  TRY(made->ImportStylesheet(stylesheet));
  return made.CopyTo(processor);
}

}  // namespace nalto::koborvan
