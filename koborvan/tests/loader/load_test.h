// The fixture for loads over HTTP: a trusted back end on TLS, and a stranger's server.
#pragma once

#include <memory>

#include "koborvan/include/data_loader.h"
#include "koborvan/tests/support/catalogue_test.h"
#include "platform/component/text.h"
#include "platform/net/io_service.h"
#include "platform/testing/http_server.h"

namespace nalto::test {

class LoadTest : public CatalogueTest {
 protected:
  using Heard = std::vector<std::string>;

  LoadTest() {
    WriteFile(folder_ / "ca.pem", TestCertificates().authority);
    SetPreference("koborvan.brannoxBaseURL", Trusted("/brannox/"));
    SetPreference("kob.feeds.service.disabled", true);
  }

  std::string Trusted(const std::string& path) const { return backend_.Url(path, "api.nalto.localhost"); }

  // What its observer hears goes to heard_, as in "update-nop 0".
  Ref<koborvan::IOrvanDataLoader> NewLoader() {
    auto loader = CreateInstance<koborvan::IOrvanDataLoader>(koborvan::DataLoaderContractId);
    loader->SetObserver(MakeObserver([heard = heard_](std::string_view topic, std::u16string_view data) {
      heard->push_back(std::string(topic) + (data.empty() ? "" : " " + ToUtf8(data)));
    }));
    return loader;
  }

  static Result Start(koborvan::IOrvanDataLoader* loader, const std::string& url,
                      std::string_view etag = {}) {
    Ref<nsIURI> uri;
    TRY(NewUri(url, nullptr, uri.Out()));
    return loader->LoadUrl(uri, etag);
  }

  // Waits until so many loads have ended, and takes all that was heard.
  Heard Outcomes(int count = 1) {
    EXPECT_TRUE(
        WaitFor([&] { return std::ssize(*heard_) - std::ranges::count(*heard_, "update-delete") >= count; }));
    RunUntilIdle();
    return std::exchange(*heard_, {});
  }

  Heard Load(const std::string& url, const Ref<koborvan::IOrvanDataLoader>& loader = nullptr) {
    EXPECT_OK(Start(loader ? loader : NewLoader(), url));
    return Outcomes();
  }

  HttpServer backend_{HttpServer::Tls};
  HttpServer stranger_;

 private:
  // Shared, since a load that is still running at the end reports after the fixture's members have gone.
  const std::shared_ptr<Heard> heard_ = std::make_shared<Heard>();
};

}  // namespace nalto::test
