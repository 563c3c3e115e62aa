#include "koborvan/src/utilities/local_time.h"

#include <prtime.h>

#include "platform/component/timer.h"

namespace nalto::koborvan {
namespace {

constexpr int64_t Second = PR_USEC_PER_SEC;

int64_t LocalOffsetAt(int64_t time) {
  PRExplodedTime fields;
  PR_ExplodeTime(time, PR_LocalTimeParameters, &fields);
  return (fields.tm_params.tp_gmt_offset + fields.tm_params.tp_dst_offset) * Second;
}

}  // namespace

// PR_NormalizeTime is of no use here: it goes by way of GMT, and so adds elapsed time.
int64_t NowPlusMinutes(int32_t minutes) {
  const int64_t now = Now();
  const int64_t elapsed = now + minutes * Second * 60;
  const int64_t offset_then = LocalOffsetAt(elapsed);
  const int64_t on_the_clock = elapsed + LocalOffsetAt(now) - offset_then;
  return LocalOffsetAt(on_the_clock) == offset_then ? on_the_clock : elapsed;
}

}  // namespace nalto::koborvan
