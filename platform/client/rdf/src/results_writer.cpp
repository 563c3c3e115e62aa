/*
 * Builds the XML by joining strings. The head lists the variables, and each row becomes a result
 * element in which Binding writes one element per variable, named after it. Values from the store
 * pass through Escaped, so they cannot break the markup.
 */
#include "platform/client/rdf/src/results_writer.h"

#include <string_view>

#include "platform/component/owned.h"

namespace nalto {
namespace {

// The library's texts are of both kinds of char.
template <class Char>
std::string Escaped(const Char* text) {
  // The text must not be null; Attribute tests for that before it calls.
  std::string escaped;
  for (const char letter : std::string_view(reinterpret_cast<const char*>(text))) {
    // An XML reader turns a bare carriage return into a line feed, so it has to be written as a
    // reference.
    constexpr std::string_view Special = "<>&\"\r";
    if (Special.find(letter) == std::string_view::npos) {
      escaped += letter;
    } else {
      // The number is the character's code, so "&" becomes "&#38;". The bytes of longer UTF-8
      // characters are not special and pass unchanged.
      escaped += "&#" + std::to_string(letter) + ';';
    }
  }
  return escaped;
}

template <class Char>
std::string Attribute(const std::string& name, const Char* value) {
  // A null value leaves the attribute out, as for a literal without a language.
  return value ? ' ' + name + "=\"" + Escaped(value) + '"' : "";
}

std::string UriAttribute(const std::string& name, librdf_uri* uri) {
  return uri ? Attribute(name, librdf_uri_as_string(uri)) : "";
}

std::string Binding(const std::string& variable, librdf_node* node) {
  const std::string start = '<' + variable;
  // A variable without a value, as OPTIONAL allows, still gets its element.
  if (!node) return start + Attribute("bound", "false") + "/>";
  if (librdf_node_is_resource(node)) return start + UriAttribute("uri", librdf_node_get_uri(node)) + "/>";
  if (librdf_node_is_blank(node)) {
    return start + Attribute("bnodeid", librdf_node_get_blank_identifier(node)) + "/>";
  }
  return start + Attribute("xml:lang", librdf_node_get_literal_value_language(node)) +
         UriAttribute("datatype", librdf_node_get_literal_value_datatype_uri(node)) + '>' +
         Escaped(librdf_node_get_literal_value(node)) + "</" + variable + '>';
}

}  // namespace

std::string WriteBindings(const std::vector<std::string>& variables, librdf_query_results* results) {
  std::string text = "<sparql xmlns=\"http://www.w3.org/2001/sw/DataAccess/rf1/result\"><head>";
  for (const std::string& variable : variables) {
    text += "<variable" + Attribute("name", variable.c_str()) + "/>";
  }
  text += "</head><results>";
  for (; !librdf_query_results_finished(results); librdf_query_results_next(results)) {
    text += "<result>";
    for (const std::string& variable : variables) {
      // The library hands over a new node for each call, which must be freed here.
      const Owned<librdf_node, librdf_free_node> node(
          librdf_query_results_get_binding_value_by_name(results, variable.c_str()));
      text += Binding(variable, node.get());
    }
    text += "</result>";
  }
  return text + "</results></sparql>";
}

}  // namespace nalto
