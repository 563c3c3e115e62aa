// A channel of the database as the service works with it: a copy of its two rows, its listeners, and the
// cycle of its updates. A change goes to the database first and to the copy after. Programmes are not held;
// each question about them is a query. OrvanChannel adds the public interface.
//
// The cycle: the timer fires, StartUpdate loads the channel's document, and OnUpdateFinished stores the time
// of the next update, sets the timer for it and tells the listeners.
#pragma once

#include <string>
#include <string_view>

#include "koborvan/include/channel.h"
#include "koborvan/src/service/listener_array.h"
#include "platform/component/implements.h"
#include "platform/component/timer.h"
#include "platform/storage/database.h"

namespace nalto::koborvan {

class OrvanDataLoader;
class OrvanService;

// Those who hear of every channel, before its own listeners do.
ListenerArray<IOrvanChannelListener>& ProcessWideChannelListeners();

enum ChannelNotice { NoticeChanged, NoticeUpdateFailed, NoticeRemoved };

struct ChannelRows {
  // From the table channel, which every update rewrites.
  std::string urn;
  std::string title;
  std::string description;
  std::string logo;
  std::string inactive_logo;
  std::string etag;
  std::string rating_age;
  std::string overlay;

  // From channel_localdata.
  std::string update_uri;
  std::string local_title;
  std::string local_description;
  uint32_t type = 0;
  int32_t update_interval = 0;  // Minutes; 0 for a channel that is never updated.
  int64_t next_update = 0;      // Microseconds since 1970.
  int64_t timestamp = 0;        // Milliseconds since 1970.
};

class StoredChannel : public Implements<nsIObserver> {
 public:
  StoredChannel(Database database, OrvanService* service, std::string id);
  ~StoredChannel() override;

  const std::string& id() const { return id_; }
  const std::string& urn() const { return rows_.urn; }
  uint32_t type() const { return rows_.type; }
  virtual IOrvanChannel* Interface() = 0;

  // Reads the channel row; a full load reads the local data too.
  virtual Result Load(bool full);

  // Deletes its rows and the programmes that only it lists. The object stays as it is.
  virtual Result Delete();

  // Not hidden, and not empty.
  bool visible() const;

  Result ArmUpdateTimer(int32_t base_delay_ms);

  // With jitter the update comes within ten minutes, which spreads a refresh of all channels.
  Result ScheduleUpdateNow(bool with_jitter);

  // For when the channel leaves the service's list: neither its timer nor a load in flight touches the
  // database again.
  void Retire();
  void ClearListeners() { listeners_.Clear(); }

  void NotifyAllChannelListeners(ChannelNotice notice, ChannelChange what = ChangeContents,
                                 std::string_view detail = {});

  // Hears the timer and the loader.
  Result Observe(nsISupports* subject, std::string_view topic, std::u16string_view data) override;

 protected:
  enum UpdateResult { UpdateNoChange, UpdateSucceeded, UpdateFailed };

  // The methods of IOrvanChannel that do more than read a field.
  Result SetUrn(std::string_view urn);
  Result SetTitle(std::string_view title);
  Result SetDescription(std::string_view description);
  Result SetHidden(bool hidden);
  Result GetEntryCount(int32_t* count) const;
  Result GetEntry(nsIVariant* key, IOrvanEntry** entry) const;
  Result RemoveEntry(std::string_view urn);

  // The programmes that the channel ?1 lists and no other does.
  static constexpr std::string_view SelectUnsharedEntries =
      "SELECT pID FROM channel_entries AS own WHERE cID = ?1 "
      "AND NOT EXISTS (SELECT * FROM channel_entries WHERE pID = own.pID AND cID <> ?1)";

  // Given the two tables of the channel's own kind. It is all or nothing.
  Result DeleteChannelRows(const std::string& channel_table, const std::string& entry_table);

  virtual void StartUpdate();
  // The server has said that the document which is being loaded is gone for good.
  virtual void OnDocumentGone() { Delete(); }
  virtual void OnUpdateFinished(UpdateResult result, std::string_view reason);

  // The document's channel record, if it has one, is stored under the given ID. The loader may report before
  // this returns.
  Result StartChannelLoad(std::string_view url, std::string_view channel_id);

  const Database database_;
  const Ref<OrvanService> service_;
  const std::string id_;
  ChannelRows rows_;
  ListenerArray<IOrvanChannelListener> listeners_;
  bool update_running_ = false;
  bool retired_ = false;

 private:
  Result SetNextUpdate(int64_t next);
  Result RestartTimer();
  void AnnounceEndOfUpdate(std::string_view outcome);

  bool timer_armed_ = false;  // Also without a timer, when the update interval is 0.
  Ref<nsITimer> timer_;
  Ref<OrvanDataLoader> loader_;  // While a load is in flight.
};

}  // namespace nalto::koborvan
