#include "koborvan/include/upgrader.h"

#include "koborvan/tests/support/catalogue_test.h"

namespace nalto::test {
namespace {

using Upgrader = CatalogueTest;

TEST_F(Upgrader, ANewProfileHasTheCurrentSchema) {
  Restart();
  EXPECT_EQ(Sql("SELECT Version FROM schema"), SqlRows{"12"});
}

}  // namespace
}  // namespace nalto::test
