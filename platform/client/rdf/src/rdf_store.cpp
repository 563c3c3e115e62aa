/*
 * Puts librdf behind handles, each of which owns one object of the library. HandOut wraps what the
 * library made, ObjectOf unwraps it for the next call, and TakeBack frees it. A world must be
 * opened before it is used for queries, and it must outlive what was made from it. Two things
 * travel beside the library's objects: the names of the selected variables, from a query to its
 * results, and a count of logged errors, by which a parse learns that the RDF was wrong.
 */
#include "platform/client/rdf/rdf_store.h"

#include <libxml/parser.h>

#include "platform/client/rdf/src/results_writer.h"
#include "platform/component/implements.h"
#include "platform/component/managers.h"
#include "platform/component/owned.h"
#include "platform/component/text.h"
#include "platform/services/console.h"

namespace nalto {

// Each handle owns the library's object.
template <class T, auto Free>
struct Handle {
  using Object = T;
  Owned<T, Free> object;
};

struct RdfWorld : Handle<librdf_world, librdf_free_world> {
  // LogToConsole raises it; ParseStringIntoModel sets it to zero before a parse and reads it
  // afterwards.
  int errors_logged = 0;
};
struct RdfUri : Handle<librdf_uri, librdf_free_uri> {};
struct RdfStorage : Handle<librdf_storage, librdf_free_storage> {};
struct RdfModel : Handle<librdf_model, librdf_free_model> {};
struct RdfParser : Handle<librdf_parser, librdf_free_parser> {
  // Borrowed, for its error count, so the world has to be freed after the parser.
  RdfWorld* world = nullptr;
};
struct RdfQuery : Handle<librdf_query, librdf_free_query> {
  // In the order in which the query engine lists them, which becomes the order of the written
  // results.
  std::vector<std::string> variables;
};
struct RdfQueryResults : Handle<librdf_query_results, librdf_free_query_results> {
  std::vector<std::string> variables;
};

namespace {

// Takes ownership of the made object at once, so that it is freed if a later step fails. The
// caller's handle is set to null first, so a null object leaves null there and gives Failure.
template <class H>
Result HandOut(typename H::Object* made, H** handle) {
  auto owner = std::make_unique<H>();
  owner->object.reset(made);
  TRY(Answer(handle, nullptr));
  return made ? Answer(handle, owner.release()) : Result::Failure;
}

// Deleting the handle makes its Owned member call the library's own free function. A null handle
// is accepted and does nothing.
template <class H>
Result TakeBack(H* handle) {
  const std::unique_ptr<H> owner(handle);
  return Result::Ok;
}

template <class H>
typename H::Object* ObjectOf(H* handle) {
  return handle ? handle->object.get() : nullptr;
}

const unsigned char* Bytes(const char* text) { return reinterpret_cast<const unsigned char*>(text); }

int LogToConsole(void* world, librdf_log_message* message) {
  constexpr int Handled = 1;
  // Counted before the console is looked up, so that a parse notices the error even when the
  // message cannot be shown.
  if (librdf_log_message_level(message) >= LIBRDF_LOG_ERROR) ++static_cast<RdfWorld*>(world)->errors_logged;
  const auto error = CreateInstance<nsIScriptError>(ScriptErrorContractId);
  const auto console = GetService<nsIConsoleService>(ConsoleServiceContractId);
  if (error && console && Succeeded(error->Init(ToUtf16(librdf_log_message_message(message)), "RDF"))) {
    console->LogMessage(error);
  }
  // A non-zero answer keeps the library from reporting the message itself as well.
  return Handled;
}

// While it lives, the XML parser under the library loads nothing from outside. The library's own switches
// miss parameter entities.
class NoExternalEntities {
 public:
  NoExternalEntities() {
    // The loader is one setting for the whole process, so the destructor has to put the former one
    // back.
    xmlSetExternalEntityLoader(
        [](const char*, const char*, xmlParserCtxt*) -> xmlParserInput* { return nullptr; });
  }
  ~NoExternalEntities() { xmlSetExternalEntityLoader(previous_); }

 private:
  // Initialised before the constructor's body runs, so it holds the former loader and not the
  // refusing one.
  const xmlExternalEntityLoader previous_ = xmlGetExternalEntityLoader();
};

// The library fetches general entities by itself, if this lets it.
int RefuseUri(void*, librdf_uri*) { return 1; }

// Results without a row do not name their variables, so the query engine is asked beforehand.
Result FindSelectedVariables(librdf_world* world, const std::string& language, const std::string& text,
                             librdf_uri* base, std::vector<std::string>& variables) {
  const Owned<rasqal_query, rasqal_free_query> query(
      rasqal_new_query(librdf_world_get_rasqal(world), language.c_str(), nullptr));
  // Preparing parses the query without running it, so a syntax error is found here, before any
  // model is involved.
  if (!query || rasqal_query_prepare(query.get(), Bytes(text.c_str()), base) != 0) return Result::Failure;
  // The sequence belongs to the query: it is not freed here, and the names are copied out before
  // the query goes. A null sequence leaves the list empty.
  raptor_sequence* const selected = rasqal_query_get_bound_variable_sequence(query.get());
  for (int index = 0; selected && index < raptor_sequence_size(selected); ++index) {
    const auto* variable = static_cast<rasqal_variable*>(raptor_sequence_get_at(selected, index));
    variables.emplace_back(reinterpret_cast<const char*>(variable->name));
  }
  return Result::Ok;
}

class RdfStore final : public Implements<IRdfStore> {
 public:
  Result NewWorld(RdfWorld** world) override {
    TRY(HandOut(librdf_new_world(), world));
    // The logger receives the handle and not the library's world, since the error count is kept in
    // the handle. It can therefore be set only once the handle exists.
    librdf_world_set_logger(ObjectOf(*world), *world, LogToConsole);
    return Result::Ok;
  }
  Result FreeWorld(RdfWorld* world) override { return TakeBack(world); }
  Result OpenWorld(RdfWorld* world) override {
    // Opening sets up the query engine, so the warning level has to be set after it.
    librdf_world_open(ObjectOf(world));
    // The query engine's lesser warnings are about style, such as a variable that is not selected.
    constexpr unsigned LikelyErrorsOnly = 10;
    rasqal_world_set_warning_level(librdf_world_get_rasqal(ObjectOf(world)), LikelyErrorsOnly);
    return Result::Ok;
  }

  Result NewUri(RdfWorld* world, std::string_view text, RdfUri** uri) override {
    // The temporary string supplies the closing NUL, which a string_view does not promise, and
    // lives until the call has returned.
    return HandOut(librdf_new_uri(ObjectOf(world), Bytes(std::string(text).c_str())), uri);
  }
  Result FreeUri(RdfUri* uri) override { return TakeBack(uri); }

  Result NewModel(RdfWorld* world, RdfStorage* storage, std::string_view options, RdfModel** model) override {
    return HandOut(librdf_new_model(ObjectOf(world), ObjectOf(storage), std::string(options).c_str()), model);
  }
  Result FreeModel(RdfModel* model) override { return TakeBack(model); }
  Result ExecuteQuery(RdfModel* model, RdfQuery* query, RdfQueryResults** results) override {
    TRY(HandOut(librdf_model_query_execute(ObjectOf(model), ObjectOf(query)), results));
    return Answer(&(*results)->variables, query->variables);
  }

  Result NewStorage(RdfWorld* world, std::string_view kind, std::string_view name, std::string_view options,
                    RdfStorage** storage) override {
    return HandOut(librdf_new_storage(ObjectOf(world), std::string(kind).c_str(), std::string(name).c_str(),
                                      std::string(options).c_str()),
                   storage);
  }
  Result FreeStorage(RdfStorage* storage) override { return TakeBack(storage); }

  Result NewParser(RdfWorld* world, RdfParser** parser) override {
    TRY(HandOut(librdf_new_parser(ObjectOf(world), "rdfxml", nullptr, nullptr), parser));
    // A non-zero answer from the filter turns a URI down, so this parser fetches none.
    librdf_parser_set_uri_filter(ObjectOf(*parser), RefuseUri, nullptr);
    return Answer(&(*parser)->world, world);
  }
  Result FreeParser(RdfParser* parser) override { return TakeBack(parser); }
  Result ParseStringIntoModel(RdfParser* parser, std::string_view text, RdfUri* base,
                              RdfModel* model) override {
    // An empty text is no XML document and is refused before the library sees it.
    if (text.empty()) return Result::Failure;
    // Has to stand before the parse and live until it returns.
    const NoExternalEntities guard;
    // The library logs what is wrong with the RDF, as opposed to the XML, and goes on as if nothing were.
    parser->world->errors_logged = 0;
    const int failed = librdf_parser_parse_counted_string_into_model(
        ObjectOf(parser), Bytes(text.data()), text.size(), ObjectOf(base), ObjectOf(model));
    // Malformed XML shows in the result of the call. Faulty RDF may give 0 there but leaves a
    // count of 1 or more, which fails as well; mere warnings are not counted.
    return failed || parser->world->errors_logged > 0 ? Result::Failure : Result::Ok;
  }

  Result NewQuery(RdfWorld* world, std::string_view language, std::string_view text, RdfUri* base,
                  RdfQuery** query) override {
    // The next steps can return before HandOut is reached, and the caller must find null then too.
    TRY(Answer(query, nullptr));
    const std::string name(language);
    const std::string source(text);
    std::vector<std::string> variables;
    TRY(FindSelectedVariables(ObjectOf(world), name, source, ObjectOf(base), variables));
    TRY(HandOut(
        librdf_new_query(ObjectOf(world), name.c_str(), nullptr, Bytes(source.c_str()), ObjectOf(base)),
        query));
    return Answer(&(*query)->variables, std::move(variables));
  }
  Result FreeQuery(RdfQuery* query) override { return TakeBack(query); }

  Result ResultsToString(RdfQueryResults* results, RdfUri* format, std::string& text) override {
    // Compared as text, so any URI handle made from the same text will do.
    const bool known =
        reinterpret_cast<const char*>(librdf_uri_as_string(ObjectOf(format))) == SparqlResultsFormat;
    if (!known || !librdf_query_results_is_bindings(ObjectOf(results))) return Result::NotImplemented;
    // Writing moves the results on to their end, so a second call would find no rows left.
    return Answer(&text, WriteBindings(results->variables, ObjectOf(results)));
  }
  Result FreeQueryResults(RdfQueryResults* results) override { return TakeBack(results); }
};

constexpr ComponentInfo Components[] = {{"RDF store", {}, RdfStoreContractId, Construct<RdfStore>}};

}  // namespace
}  // namespace nalto

NALTO_MODULE("rdf", nalto::Components)
