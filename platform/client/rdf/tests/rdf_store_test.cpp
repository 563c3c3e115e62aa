/*
 * Runs the RDF store through its handles, each test on an empty model in memory. Parse adds a
 * document to the model and Select gives a query's answer as XML, so the tests judge a document by
 * what can be found afterwards. Beyond the plain cases they cover documents that point at files or
 * whose entities grow enormously.
 */
#include "platform/client/rdf/rdf_free_guard.h"
#include "platform/testing/runtime_test.h"

namespace nalto {
namespace {

using testing::HasSubstr;
using testing::Not;

// The default namespace makes <title> the property urn:p:title. The "&" in the subject has to come
// out escaped again.
std::string Rdf(const std::string& properties) {
  return "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' xmlns='urn:p:'>"
         "<rdf:Description rdf:about='urn:a&amp;b'>" +
         properties + "</rdf:Description></rdf:RDF>";
}

class RdfStore : public test::RuntimeTest {
 protected:
  RdfStore() : RuntimeTest({"services", "rdf"}) {
    EXPECT_OK(store_->NewWorld(world_.Out(store_)));
    EXPECT_OK(store_->OpenWorld(world_));
    EXPECT_OK(store_->NewStorage(world_, "hashes", "test", "hash-type='memory'", storage_.Out(store_)));
    EXPECT_OK(store_->NewModel(world_, storage_, "", model_.Out(store_)));
  }

  Result Parse(const std::string& text) {
    OwnedRdfParser parser;
    OwnedRdfUri base;
    TRY(store_->NewParser(world_, parser.Out(store_)));
    TRY(store_->NewUri(world_, "default", base.Out(store_)));
    return store_->ParseStringIntoModel(parser, text, base, model_);
  }

  std::string Select(const std::string& sparql) {
    // Locals end in reverse order, so the results are freed before the query that gave them.
    OwnedRdfQuery query;
    OwnedRdfQueryResults results;
    OwnedRdfUri format;
    std::string text;
    EXPECT_OK(store_->NewQuery(world_, "sparql", sparql, nullptr, query.Out(store_)));
    EXPECT_OK(store_->ExecuteQuery(model_, query, results.Out(store_)));
    EXPECT_OK(store_->NewUri(world_, SparqlResultsFormat, format.Out(store_)));
    EXPECT_OK(store_->ResultsToString(results, format, text));
    return text;
  }

  // The order of these members matters. They end from the last to the first: the model, the
  // storage, the world, and then the store, which the guards still call as they end.
  const Ref<IRdfStore> store_ = GetService<IRdfStore>(RdfStoreContractId);
  OwnedRdfWorld world_;
  OwnedRdfStorage storage_;
  OwnedRdfModel model_;
};

TEST_F(RdfStore, WritesEveryKindOfBinding) {
  // One property for each kind of value: a literal with a language, one with a datatype, and a
  // blank node. The subject serves as the URI, and ?none stays unbound.
  ASSERT_OK(
      Parse(Rdf("<title xml:lang='nl'>1 &lt; 2</title><size rdf:datatype='urn:int'>7</size>"
                "<part rdf:nodeID='n'/>")));
  EXPECT_THAT(
      Select("SELECT ?s ?title ?size ?part ?none WHERE { ?s <urn:p:title> ?title; <urn:p:size> ?size; "
             "<urn:p:part> ?part OPTIONAL { ?s <urn:p:none> ?none } }"),
      testing::MatchesRegex(
          R"(<sparql xmlns="http://www.w3.org/2001/sw/DataAccess/rf1/result"><head><variable name="s"/>)"
          R"(<variable name="title"/><variable name="size"/><variable name="part"/><variable name="none"/>)"
          R"(</head><results><result><s uri="urn:a&#38;b"/><title xml:lang="nl">1 &#60; 2</title>)"
          R"(<size datatype="urn:int">7</size><part bnodeid="[a-z0-9]+"/><none bound="false"/></result>)"
          R"(</results></sparql>)"));
  // Without a row, the head must still name the variable.
  EXPECT_THAT(Select("SELECT ?s WHERE { ?s <urn:p:none> ?o }"),
              HasSubstr(R"(<head><variable name="s"/></head><results></results>)"));
}

TEST_F(RdfStore, ATextThatDoesNotParseFailsAndSaysWhyOnTheConsole) {
  // The element is never closed, so the XML is malformed. "RDF" is the category that LogToConsole
  // gives its messages.
  EXPECT_THAT(test::StandardErrorOf([&] { EXPECT_EQ(Parse(Rdf("<open>")), Result::Failure); }),
              testing::StartsWith("RDF: "));
  EXPECT_EQ(Parse(""), Result::Failure);
}

TEST_F(RdfStore, ATextCannotMakeItReadAFile) {
  test::WriteFile(folder_ / "secret", "hush");
  test::WriteFile(folder_ / "secret.dtd", "<!ENTITY e 'hush'>");
  // The opening quote is left open here, and each form below closes it after the name or after
  // ".dtd".
  const std::string url = "'file://" + (folder_ / "secret").string();
  // The three forms are an entity that is itself a file, an outside DTD that defines the entity,
  // and a parameter entity that brings in that DTD.
  for (const std::string& doctype : {"[<!ENTITY e SYSTEM " + url + "'>]", "SYSTEM " + url + ".dtd'",
                                     "[<!ENTITY % p SYSTEM " + url + ".dtd'> %p;]"}) {
    // Whether the parse succeeds does not matter, as a failed one may still have added triples.
    // Only the content of the model counts.
    test::StandardErrorOf([&] { Parse("<!DOCTYPE rdf:RDF " + doctype + ">" + Rdf("<title>&e;</title>")); });
    EXPECT_THAT(Select("SELECT * WHERE { ?s ?p ?o }"), Not(HasSubstr("hush"))) << doctype;
  }
}

TEST_F(RdfStore, ExpandsEntitiesButNotWithoutBound) {
  // Each level holds ten copies of the one below: nested(2) stands for 100 times "ha", or 200
  // bytes, and nested(10) for 10,000,000,000 times, or 20 GB.
  const auto nested = [](int levels) {
    std::string entities = "<!ENTITY e0 'ha'>";
    for (int level = 1; level <= levels; ++level) {
      entities += "<!ENTITY e" + std::to_string(level) + " '";
      for (int copy = 0; copy < 10; ++copy) entities += "&e" + std::to_string(level - 1) + ";";
      entities += "'>";
    }
    return "<!DOCTYPE rdf:RDF [" + entities + "]>" + Rdf("<title>&e" + std::to_string(levels) + ";</title>");
  };
  // Shows that an entity is expanded at all; otherwise the failure below would prove nothing about
  // a bound.
  EXPECT_OK(Parse(nested(0)));
  EXPECT_THAT(Select("SELECT * WHERE { ?s ?p ?o }"), HasSubstr("<o>ha</o>"));
  test::StandardErrorOf([&] { EXPECT_EQ(Parse(nested(10)), Result::Failure); });
}

}  // namespace
}  // namespace nalto
